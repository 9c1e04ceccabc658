#include "app/ui/admin/admin_audit_logs_controller.h"

#include <QStringList>

#include "app/model/record_values.h"

namespace vesk {
namespace {

QString idText(const Json& value) {
    return value.is_null() ? QStringLiteral("-") : AdminAuditLogsController::valueText(value);
}

QVariant valuesText(const std::optional<Json>& values) {
    return values ? QVariant(AdminAuditLogsController::valueText(*values)) : QVariant();
}

}  // namespace

QString AdminAuditLogsController::valueText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object()) {
        QStringList entries;
        for (const auto& [key, member] : value.items())
            entries.append(QString::fromStdString(key) + QStringLiteral(": ") + valueText(member));
        return QStringLiteral("{") + entries.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    if (value.is_array()) {
        QStringList elements;
        for (const Json& element : value)
            elements.append(valueText(element));
        return QStringLiteral("[") + elements.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    return QString::fromStdString(value.dump());
}

QVariantMap AdminAuditLogsController::detailTexts(const QVariant& log) const {
    const AdminAuditLog entry =
        optionalRecord<AdminAuditLog>(log, "AdminAuditLog").value_or(AdminAuditLog{});
    return {{QStringLiteral("user"), idText(entry.userId)},
            {QStringLiteral("entityId"), idText(entry.auditableId)},
            {QStringLiteral("old"), valuesText(entry.oldValues)},
            {QStringLiteral("new"), valuesText(entry.newValues)}};
}

QCoro::Task<AdminListController::Loaded> AdminAuditLogsController::fetch(AdminApiService api,
                                                                         int page, QString) const {
    const AdminPage answer = co_await api.fetchAuditLogs(page);
    co_return pageOf(answer, AdminApiService::parseAuditLogsPage(answer));
}

}  // namespace vesk
