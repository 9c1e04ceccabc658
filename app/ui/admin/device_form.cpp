/*
 * Translates between a device record and the flat map its form edits. `initialValues` fills the
 * map and `body` reads it back under the same keys, so a key renamed in one has to be renamed in
 * the other. "user_text" goes one way: it is there for display and never enters the body.
 */
#include "app/ui/admin/device_form.h"

#include "app/model/json_fields.h"
#include "app/ui/admin/admin_record_choices.h"
#include "app/ui/admin/form_values.h"

namespace vesk::device_form {

QVariantMap initialValues(const std::optional<AdminDevice>& device) {
    // Tests `device` itself, because `shown` below is a default record when there is none and
    // could not tell a new device from one without a platform.
    const QString platform =
        device ? device->platform.value_or(QString()) : QStringLiteral("android");
    const AdminDevice shown = device.value_or(AdminDevice{});
    // An explicit null stands for no user; `chosenId` reads it back as none in `body`.
    QVariant userId = QVariant::fromValue(nullptr);
    QString userText;
    if (shown.userId) {
        userId = *shown.userId;
        userText = AdminUserChoices::userText(shown.userNameValue(), shown.userEmailValue());
    }
    // The byte counts go in as text, which `number` parses again on the way out.
    return {
        {QStringLiteral("device_uid"), shown.deviceUid},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("user_text"), userText},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("xray_client_uuid"), shown.xrayClientUuid.value_or(QString())},
        {QStringLiteral("xray_email"), shown.xrayEmail.value_or(QString())},
        {QStringLiteral("download_bytes"), QString::number(shown.downloadBytes)},
        {QStringLiteral("upload_bytes"), QString::number(shown.uploadBytes)},
        {QStringLiteral("last_seen_at"), shown.lastSeenAt.value_or(QString())},
    };
}

Json body(const QVariantMap& values) {
    using form_values::number;
    using form_values::optionalText;
    using form_values::text;
    Json body = Json::object();
    body["device_uid"] = text(values, "device_uid").toStdString();
    body["user_id"] = toJsonValue(form_values::chosenId(values.value(QStringLiteral("user_id"))));
    body["platform"] = text(values, "platform").toStdString();
    body["xray_client_uuid"] = toJsonValue(optionalText(values, "xray_client_uuid"));
    body["xray_email"] = toJsonValue(optionalText(values, "xray_email"));
    // Unreadable text does not stop the save: "12x" is sent as 0.
    body["download_bytes"] = number(values, "download_bytes", 0);
    body["upload_bytes"] = number(values, "upload_bytes", 0);
    body["last_seen_at"] = toJsonValue(optionalText(values, "last_seen_at"));
    return body;
}

}  // namespace vesk::device_form
