/*
 * Connects the server form and list to the backend. Saving and deleting are handed to the base
 * class, which reloads the list after success.
 */
#include "app/ui/admin/admin_servers_controller.h"

#include "app/model/record_values.h"
#include "app/ui/admin/server_form.h"

namespace vesk {
namespace {

// Id and body are held by value, so they outlast the caller while the request runs. Either answer
// is discarded, which gives submit the one task type it takes.
QCoro::Task<> send(AdminApiService api, std::optional<qint64> id, Json body) {
    if (id)
        co_await api.updateServer(*id, std::move(body));
    else
        co_await api.createServer(std::move(body));
}

std::optional<AdminVpnServer> optionalAdminServer(const QVariant& value) {
    return optionalRecord<AdminVpnServer>(value, "AdminVpnServer");
}

}  // namespace

QVariantMap AdminServersController::formValues(const QVariant& server) const {
    return server_form::initialValues(optionalAdminServer(server));
}

void AdminServersController::save(const QVariant& server, const QVariantMap& values) {
    const std::optional<AdminVpnServer> edited = optionalAdminServer(server);
    submit(send(api(), edited ? std::optional<qint64>(edited->id) : std::nullopt,
                server_form::body(values)));
}

void AdminServersController::deleteServer(qint64 id) {
    change(api().deleteServer(id));
}

// The requested page and search are ignored. Reporting page 1 of 1 makes hasPreviousPage and
// hasNextPage both false.
QCoro::Task<AdminListController::Loaded> AdminServersController::fetch(AdminApiService api, int,
                                                                       QString) const {
    const QList<AdminVpnServer> servers = co_await api.fetchServers();
    co_return Loaded{toVariants(servers), 1, 1};
}

}  // namespace vesk
