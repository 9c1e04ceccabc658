/*
 * Writes administrator actions to the audit_logs table and reads them back as JSON pages. When an
 * entry has objects on both sides, record() first cuts them down to the members that differ, then
 * stores each side as JSON text. page() parses that text again, so both directions share one rule:
 * JSON null is kept as SQL NULL.
 */
#include "model/audit_log.h"

#include "storage/paged_listing.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// Keeps the members whose values differ; both sides must be objects.
void keepChanges(Json& before, Json& after) {
    // Walks the members of `after`; one that `before` lacks gets null as its old value. With
    // before {a:1, b:2} and after {a:1, b:3}, the results are {b:2} and {b:3}.
    Json oldChanged = Json::object();
    Json newChanged = Json::object();
    for (auto it = after.begin(); it != after.end(); ++it) {
        const auto old = before.find(it.key());
        if (old == before.end() || *old != it.value()) {
            oldChanged[it.key()] = old == before.end() ? Json(nullptr) : *old;
            newChanged[it.key()] = it.value();
        }
    }
    before = std::move(oldChanged);
    after = std::move(newChanged);
}

std::optional<std::string> textOf(const Json& values) {
    if (values.is_null()) {
        return std::nullopt;
    }
    return values.dump();
}

Json valuesOf(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    // Text that does not parse becomes null instead of throwing, so one bad row cannot fail a
    // whole page.
    Json values = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    return values.is_discarded() ? Json(nullptr) : values;
}

}  // namespace

void AuditLog::record(AuditEntry entry) {
    // A creation or deletion has null on one side and skips this, so its record is stored whole.
    if (entry.oldValues.is_object() && entry.newValues.is_object()) {
        // Bookkeeping fields change on every write and say nothing.
        entry.oldValues.erase("updated_at");
        entry.newValues.erase("updated_at");
        keepChanges(entry.oldValues, entry.newValues);
    }
    db_.prepare(
           "INSERT INTO audit_logs (action, auditable_type, auditable_id, user_id, ip_address, "
           "old_values, new_values, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(entry.action, entry.auditableType, entry.auditableId, entry.userId, entry.ipAddress,
              textOf(entry.oldValues), textOf(entry.newValues), Timestamp::now())
        .run();
}

Json AuditLog::page(const PageRequest& request) {
    static const PagedListing listing{
        "SELECT id, action, auditable_type, auditable_id, user_id, ip_address, old_values, "
        "new_values, created_at FROM audit_logs",
        {"action", "auditable_type"},
        {{"id", "id"}, {"created_at", "created_at"}, {"action", "action"}},
        "id"};
    return listing.fetch(db_, request, [](const DbStatement& row) {
        // The numbers are positions in the SELECT above; created_at is 8, after the two value
        // columns.
        return Json{{"id", row.integer(0)},
                    {"action", row.text(1)},
                    {"auditable_type", row.text(2)},
                    {"auditable_id", row.isNull(3) ? Json(nullptr) : Json(row.integer(3))},
                    {"user_id", row.isNull(4) ? Json(nullptr) : Json(row.integer(4))},
                    {"ip_address", row.isNull(5) ? Json(nullptr) : Json(row.text(5))},
                    {"created_at", Timestamp::format(row.integer(8))},
                    {"old_values", valuesOf(row.optionalText(6))},
                    {"new_values", valuesOf(row.optionalText(7))}};
    });
}

}  // namespace vesk::backend
