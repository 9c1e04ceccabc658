/*
 * Turns audit log entries into the texts the page shows. fetch brings a page of entries into the
 * base class's list; the view hands one of them back to detailTexts, which builds its texts
 * without storing anything. The entry's old and new JSON values are compared key by key, and each
 * differing value passes through readable, which leaves numbers, lists and objects to the
 * recursive valueText.
 */
#include "app/ui/admin/admin_audit_logs_controller.h"

#include <QLocale>
#include <QStringList>

#include "app/model/record_values.h"
#include "app/utils/iso_time.h"

namespace vesk {
namespace {

// Null is caught first because valueText would write it as the word "null".
QString idText(const Json& value) {
    return value.is_null() ? QStringLiteral("-") : AdminAuditLogsController::valueText(value);
}

// Text that does not parse as an ISO moment comes back unchanged, which is why readable can pass
// every string through here.
QString localTime(const QString& text) {
    const std::optional<QDateTime> moment = parseIsoDateTime(text);
    return moment ? QLocale().toString(moment->toLocalTime(), QLocale::ShortFormat) : text;
}

// A JSON null becomes a valid variant holding null, so the view can tell a recorded null from a
// side that is missing. Moments are localized only at this level: strings inside lists or objects
// go through valueText and stay as recorded.
QVariant readable(const Json& value) {
    if (value.is_null())
        return QVariant::fromValue(nullptr);
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string())
        return localTime(QString::fromStdString(value.get<std::string>()));
    return AdminAuditLogsController::valueText(value);
}

// "traffic_limit" as "Traffic limit".
QString labelOf(const std::string& key) {
    QString label = QString::fromStdString(key).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

// A missing side counts as an empty object. For example, {"a":1,"b":2} against {"b":3,"c":4} gives
// a with only before 1, b with 2 and 3, and c with only after 4.
QVariantList changesOf(const std::optional<Json>& before, const std::optional<Json>& after) {
    const Json none = Json::object();
    const Json& old = before ? *before : none;
    const Json& fresh = after ? *after : none;
    QVariantList changes;
    const auto add = [&](const std::string& key) {
        const bool inOld = old.contains(key);
        const bool inNew = fresh.contains(key);
        // Both lookups are guarded by contains, because operator[] on a const Json needs the key
        // to exist.
        if (inOld && inNew && old[key] == fresh[key])
            return;
        QVariantMap change{{QStringLiteral("label"), labelOf(key)}};
        if (inOld)
            change.insert(QStringLiteral("before"), readable(old[key]));
        if (inNew)
            change.insert(QStringLiteral("after"), readable(fresh[key]));
        changes.append(change);
    };
    for (const auto& [key, value] : old.items())
        add(key);
    // Keys found on both sides were handled in the first pass; skipping them here keeps one line
    // per key.
    for (const auto& [key, value] : fresh.items()) {
        if (!old.contains(key))
            add(key);
    }
    return changes;
}

}  // namespace

// Recurses into members and elements, so {"ports":[80,"x"]} becomes {ports: [80, x]}. Numbers,
// booleans and null fall through to dump.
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
            {QStringLiteral("when"), entry.createdAt ? localTime(*entry.createdAt) : QString()},
            {QStringLiteral("changes"), changesOf(entry.oldValues, entry.newValues)}};
}

QCoro::Task<AdminListController::Loaded> AdminAuditLogsController::fetch(AdminApiService api,
                                                                         int page, QString) const {
    const AdminPage answer = co_await api.fetchAuditLogs(page);
    co_return pageOf(answer, AdminApiService::parseAuditLogsPage(answer));
}

}  // namespace vesk
