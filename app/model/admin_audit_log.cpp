/*
 * Reads one audit entry from JSON and hands its members to QML as variants. fromJson fills the
 * typed optionals and raw JSON values once; the property getters then convert them anew on each
 * read, so the struct itself stays plain data.
 */
#include "app/model/admin_audit_log.h"

#include "app/model/json_fields.h"
#include "app/utils/json_variant.h"

namespace vesk {
namespace {

// The type test replaces the strict check used for the text members: an entry whose "old_values"
// is [] or a text is still read, with none in that place.
std::optional<Json> objectOrNone(const Json& value) {
    return value.is_object() ? std::optional<Json>(value) : std::nullopt;
}

QVariant variantOrNull(const std::optional<Json>& value) {
    return value ? jsonToVariant(*value) : QVariant::fromValue(nullptr);
}

}  // namespace

AdminAuditLog AdminAuditLog::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminAuditLog");
    AdminAuditLog entry;
    // The only member whose absence fails the read.
    entry.id = fields.requiredInteger("id");
    entry.action = fields.optionalString("action");
    entry.auditableType = fields.optionalString("auditable_type");
    // Copied without a type check, so a number and a text such as 12 and "12" stay distinct until
    // jsonToVariant converts them.
    entry.auditableId = fields.member("auditable_id");
    entry.userId = fields.member("user_id");
    entry.ipAddress = fields.optionalString("ip_address");
    entry.createdAt = fields.optionalString("created_at");
    entry.oldValues = objectOrNone(fields.member("old_values"));
    entry.newValues = objectOrNone(fields.member("new_values"));
    return entry;
}

QVariant AdminAuditLog::actionValue() const {
    return toVariant(action);
}

QVariant AdminAuditLog::auditableTypeValue() const {
    return toVariant(auditableType);
}

QVariant AdminAuditLog::auditableIdValue() const {
    return jsonToVariant(auditableId);
}

QVariant AdminAuditLog::userIdValue() const {
    return jsonToVariant(userId);
}

QVariant AdminAuditLog::ipAddressValue() const {
    return toVariant(ipAddress);
}

QVariant AdminAuditLog::createdAtValue() const {
    return toVariant(createdAt);
}

QVariant AdminAuditLog::oldValuesValue() const {
    return variantOrNull(oldValues);
}

QVariant AdminAuditLog::newValuesValue() const {
    return variantOrNull(newValues);
}

}  // namespace vesk
