/*
 * Turns administration calls into authorised HTTP requests and their answers into typed values.
 * The public methods build a path and, for changes, a JSON body, then hand both to one of four
 * private coroutines: read, write, remove or readPage. These send through sendAuthorised with the
 * shared auth_ and http_, judge the status and only then decode the body. Changes that answer a
 * record pass the pending write to recordFrom, which converts the JSON once it arrives. The
 * coroutines use members through this, so the service has to stay alive until a returned task has
 * finished.
 */
#include "app/services/admin_api_service.h"

#include <QUrl>

#include "app/model/json_fields.h"
#include "app/services/authorised_call.h"
#include "app/services/service_failures.h"

namespace vesk {
namespace {

// Shared by read and write; remove has a prefix of its own. The response text is appended
// directly, so the blank at the end is needed.
const QString requestFailed = QStringLiteral("Request failed: ");

// Both ends belong to the range: 200, 201 and 299 pass, while 199 and 304 do not.
bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Plain decimal digits without grouping, so the result fits a path segment or a query value as it
// is: 1200 gives "1200".
QString id(qint64 number) {
    return QString::number(number);
}

// The query of a paged list: the search text percent-encoded as one value, so that "&", "="
// or a blank in it stay part of it.
QString listQuery(qint64 page, qint64 pageSize, const QString& search) {
    // The three texts go into a single arg call, which fills the places in one pass. Chained calls
    // would search the inserted text again and could take an escape in it for a place marker. Page
    // 2 of size 10 with the search "a&b" gives
    // "?page=2&pageSize=10&search=a%26b&sortBy=id&sortDir=desc".
    return QStringLiteral("?page=%1&pageSize=%2&search=%3&sortBy=id&sortDir=desc")
        .arg(id(page), id(pageSize), QString::fromLatin1(QUrl::toPercentEncoding(search)));
}

// Passes an object through and throws on anything else, JSON null and arrays included, so that the
// fromJson calls behind it start from an object.
Json requireObject(Json answer) {
    if (!answer.is_object())
        throw JsonTypeError(QStringLiteral("Expected a JSON object, but got: ") +
                            jsonTextForm(answer));
    return answer;
}

// Takes the pending request by value, so the coroutine frame owns it while waiting. That lets the
// callers be plain functions that return this task without awaiting anything themselves. A failure
// of the request passes through, and fromJson is then not reached.
template <typename Record>
QCoro::Task<Record> recordFrom(QCoro::Task<Json> answer) {
    co_return Record::fromJson(co_await std::move(answer));
}

}  // namespace

// The environment holds plain pointers, so the network manager it names must outlive this service
// and its running calls.
AdminApiService::AdminApiService(AppEnvironment environment)
    : auth_(sharedAuthService(environment)), http_(environment.network, environment.apiBaseUrl) {}

QCoro::Task<Json> AdminApiService::read(QString path) const {
    const HttpResponse response =
        co_await sendAuthorised(auth_, http_, QByteArrayLiteral("GET"), std::move(path));
    // The status is judged before decoding, so an error page that is not JSON still ends as a
    // refusal carrying its text. Other 2xx statuses count as refused here too: a 204 throws.
    if (response.status != 200)
        throw BackendRefusal(requestFailed + response.text, response);
    co_return decodeJson(response);
}

QCoro::Task<Json> AdminApiService::write(QByteArray method, QString path, Json body) const {
    const HttpResponse response =
        co_await sendAuthorised(auth_, http_, std::move(method), std::move(path), std::move(body));
    // Wider than the check in read, because a change may be answered with 201 or another 2xx
    // status. The body must still be a JSON object.
    if (!isSuccess(response.status))
        throw BackendRefusal(requestFailed + response.text, response);
    co_return requireObject(decodeJson(response));
}

QCoro::Task<> AdminApiService::remove(QString path) const {
    const HttpResponse response =
        co_await sendAuthorised(auth_, http_, QByteArrayLiteral("DELETE"), std::move(path));
    // The body of a successful answer is not decoded, so a 204 without content is fine. Callers
    // learn of success by the task ending without an exception.
    if (!isSuccess(response.status))
        throw BackendRefusal(QStringLiteral("Delete failed: ") + response.text, response);
}

QCoro::Task<AdminPage> AdminApiService::readPage(QString path) const {
    Json answer = co_await read(std::move(path));
    // Checked here because read accepts JSON of any shape; a bare array is refused before
    // AdminPage sees it.
    co_return AdminPage::fromJson(requireObject(std::move(answer)));
}

QCoro::Task<QList<AdminVpnServer>> AdminApiService::fetchServers() const {
    const Json answer = co_await read(QStringLiteral("/api/admin/servers"));
    // This list is not paged: the answer must be a bare array, and an object wrapped around one is
    // refused.
    if (!answer.is_array())
        throw JsonTypeError(QStringLiteral("Expected a JSON array of servers, but got: ") +
                            jsonTextForm(answer));
    QList<AdminVpnServer> servers;
    // Keeps the backend's order. If one element makes fromJson throw, the whole call fails and no
    // partial list is returned.
    for (const Json& element : answer)
        servers.append(AdminVpnServer::fromJson(element));
    co_return servers;
}

QCoro::Task<AdminVpnServer> AdminApiService::createServer(Json body) const {
    return recordFrom<AdminVpnServer>(
        write(QByteArrayLiteral("POST"), QStringLiteral("/api/admin/servers"), std::move(body)));
}

QCoro::Task<AdminVpnServer> AdminApiService::updateServer(qint64 serverId, Json body) const {
    // The identifier goes into the path and the body is sent as the caller built it; for server 7
    // the request is PUT /api/admin/servers/7.
    return recordFrom<AdminVpnServer>(write(QByteArrayLiteral("PUT"),
                                            QStringLiteral("/api/admin/servers/") + id(serverId),
                                            std::move(body)));
}

QCoro::Task<> AdminApiService::deleteServer(qint64 serverId) const {
    return remove(QStringLiteral("/api/admin/servers/") + id(serverId));
}

QCoro::Task<AdminPage> AdminApiService::fetchUsers(qint64 page, qint64 pageSize,
                                                   QString search) const {
    return readPage(QStringLiteral("/api/admin/users") + listQuery(page, pageSize, search));
}

// Kept apart from fetchUsers, which returns the page as a whole; the caller converts its records
// in a second step that needs no request and no service instance.
QList<AdminUser> AdminApiService::parseUsersPage(const AdminPage& page) {
    return page.records<AdminUser>();
}

QCoro::Task<AdminUser> AdminApiService::createUser(Json body) const {
    return recordFrom<AdminUser>(
        write(QByteArrayLiteral("POST"), QStringLiteral("/api/admin/users"), std::move(body)));
}

QCoro::Task<AdminUser> AdminApiService::toggleUserActive(qint64 userId) const {
    // The request names no wanted state, just the user, so the caller has to take the new state
    // from the answered record. Json::object() sends an empty object, where a default Json would
    // be null.
    return recordFrom<AdminUser>(
        write(QByteArrayLiteral("POST"),
              QStringLiteral("/api/admin/users/%1/toggle-active").arg(id(userId)), Json::object()));
}

QCoro::Task<Json> AdminApiService::assignPlanToUser(qint64 userId, qint64 planId,
                                                    QString notes) const {
    // The status is fixed to "active" here; the caller chooses only the plan and the notes. Empty
    // notes are still sent, as an empty string.
    return write(QByteArrayLiteral("POST"),
                 QStringLiteral("/api/admin/users/%1/assign-plan").arg(id(userId)),
                 Json{{"plan_id", planId}, {"status", "active"}, {"notes", notes.toStdString()}});
}

QCoro::Task<AdminPage> AdminApiService::fetchDevices(qint64 page, QString search) const {
    // The page size is fixed at 10, unlike for users and plans, where the caller may choose it.
    return readPage(QStringLiteral("/api/admin/devices") + listQuery(page, 10, search));
}

QList<AdminDevice> AdminApiService::parseDevicesPage(const AdminPage& page) {
    return page.records<AdminDevice>();
}

QCoro::Task<AdminDevice> AdminApiService::createDevice(Json body) const {
    return recordFrom<AdminDevice>(
        write(QByteArrayLiteral("POST"), QStringLiteral("/api/admin/devices"), std::move(body)));
}

QCoro::Task<AdminDevice> AdminApiService::updateDevice(qint64 deviceId, Json body) const {
    return recordFrom<AdminDevice>(write(QByteArrayLiteral("PUT"),
                                         QStringLiteral("/api/admin/devices/") + id(deviceId),
                                         std::move(body)));
}

QCoro::Task<> AdminApiService::deleteDevice(qint64 deviceId) const {
    return remove(QStringLiteral("/api/admin/devices/") + id(deviceId));
}

QCoro::Task<AdminDevice> AdminApiService::resetDeviceTraffic(qint64 deviceId) const {
    return recordFrom<AdminDevice>(write(
        QByteArrayLiteral("POST"),
        QStringLiteral("/api/admin/devices/%1/reset-traffic").arg(id(deviceId)), Json::object()));
}

QCoro::Task<AdminDevice> AdminApiService::attachUserToDevice(qint64 deviceId, qint64 userId) const {
    // The doubled braces matter: they make an object with one member, {"user_id": 7}. With single
    // braces the JSON library would build the array ["user_id", 7].
    return recordFrom<AdminDevice>(
        write(QByteArrayLiteral("POST"),
              QStringLiteral("/api/admin/devices/%1/attach-user").arg(id(deviceId)),
              Json{{"user_id", userId}}));
}

QCoro::Task<AdminDevice> AdminApiService::detachUserFromDevice(qint64 deviceId) const {
    // No user is named in the request; the device identifier in the path is all the backend gets.
    return recordFrom<AdminDevice>(write(
        QByteArrayLiteral("POST"),
        QStringLiteral("/api/admin/devices/%1/detach-user").arg(id(deviceId)), Json::object()));
}

QCoro::Task<AdminPage> AdminApiService::fetchPlans(qint64 page, qint64 pageSize,
                                                   QString search) const {
    return readPage(QStringLiteral("/api/admin/plans") + listQuery(page, pageSize, search));
}

QList<AdminPlan> AdminApiService::parsePlansPage(const AdminPage& page) {
    return page.records<AdminPlan>();
}

QCoro::Task<AdminPlan> AdminApiService::createPlan(Json body) const {
    return recordFrom<AdminPlan>(
        write(QByteArrayLiteral("POST"), QStringLiteral("/api/admin/plans"), std::move(body)));
}

QCoro::Task<AdminPlan> AdminApiService::updatePlan(qint64 planId, Json body) const {
    return recordFrom<AdminPlan>(write(QByteArrayLiteral("PUT"),
                                       QStringLiteral("/api/admin/plans/") + id(planId),
                                       std::move(body)));
}

QCoro::Task<> AdminApiService::deletePlan(qint64 planId) const {
    return remove(QStringLiteral("/api/admin/plans/") + id(planId));
}

QCoro::Task<AdminPage> AdminApiService::fetchAuditLogs(qint64 page) const {
    // Does not use listQuery, as this path takes per_page instead of pageSize and gets no search
    // or sort values. The page number is appended last, so page 3 ends in "per_page=20&page=3".
    return readPage(QStringLiteral("/api/admin/audit-logs/paginate-last?per_page=20&page=") +
                    id(page));
}

QList<AdminAuditLog> AdminApiService::parseAuditLogsPage(const AdminPage& page) {
    return page.records<AdminAuditLog>();
}

}  // namespace vesk
