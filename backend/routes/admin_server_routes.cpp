/*
 * Lets administrators list, create, edit and delete servers. `applyBody` merges a body onto an
 * empty or stored set of fields and checks the result; the repository then stores it and the row
 * is read back for the answer. Each change shares a write transaction with its audit entry, and
 * answers and audit entries use the same `toAdminJson` form. Deleting answers 204 without a body.
 */
#include "routes/admin_server_routes.h"

#include <limits>
#include <utility>

#include "http/http_error.h"
#include "model/server_repository.h"
#include "routes/audit_trail.h"
#include "storage/write_transaction.h"
#include "util/saturating.h"
#include "util/text.h"

namespace vesk::backend {

namespace {

constexpr const char* kType = "VpnServer";
constexpr const char* kNotFound = "Server not found.";

// Length limit for one text member, by its JSON key. The SSH key and the notes get more room than
// the rest; a key not named here falls back to 1024.
std::size_t maxLengthOf(const std::string& key) {
    if (key == "ssh_key") {
        return 8192;
    }
    return key == "notes" ? 4096 : 1024;
}

// Applies the members present in the body onto `fields`; absent or null members keep their
// value. The SSH key is never sent back to the console, so its form sends it empty unless the
// administrator typed a new one: an empty key keeps the stored one.
ServerFields applyBody(const JsonBody& body, ServerFields fields) {
    // Driven by a table that pairs a JSON key with a pointer to the member it fills, so a text
    // field added to that table is read here without further code.
    for (const auto& field : serverTextFields()) {
        if (auto text = body.optionalString(field.key, maxLengthOf(field.key))) {
            auto value = trim(*text);
            // Only the SSH key is skipped when blank. Other texts are overwritten: notes sent as "
            // " are stored empty, and a blank name or host is caught by the checks at the end.
            if (value.empty() && field.member == &ServerFields::sshKey) {
                continue;
            }
            fields.*field.member = std::move(value);
        }
    }
    // The range is that of usable TCP and UDP ports, which leaves out 0.
    if (auto port = body.optionalInteger("port", 1, 65535)) {
        fields.port = *port;
    }
    if (auto paymentType = body.optionalString("server_Payment_type")) {
        // Compared exactly, without trimming or folding case, so "Free" is refused.
        if (*paymentType != "free" && *paymentType != "paid") {
            throw HttpError::invalid("The server_Payment_type field must be free or paid.");
        }
        fields.paymentType = *paymentType;
    }
    if (auto isPublic = body.optionalBoolean("public")) {
        fields.isPublic = *isPublic;
    }
    if (auto available = body.optionalBoolean("available")) {
        fields.available = *available;
    }
    if (auto used = body.optionalInteger("traffic_used", 0, kMaxAdminValue)) {
        fields.trafficUsed = *used;
    }
    if (auto limit = body.optionalInteger("traffic_limit", 0, kMaxAdminValue)) {
        fields.trafficLimit = *limit;
    }
    // Tested on the merged fields: an edit may leave out name and host because the stored ones
    // remain, but a new server has to bring both.
    if (fields.name.empty()) {
        throw HttpError::invalid("The name field is required.");
    }
    if (fields.host.empty()) {
        throw HttpError::invalid("The host field is required.");
    }
    return fields;
}

}  // namespace

void AdminServerRoutes::install(ApiServer& server) {
    server.get("/api/admin/servers", Access::Administrator, list);
    server.post("/api/admin/servers", Access::Administrator, create);
    server.put(R"(/api/admin/servers/([^/]+))", Access::Administrator, update);
    server.del(R"(/api/admin/servers/([^/]+))", Access::Administrator, remove);
}

void AdminServerRoutes::list(RequestContext& context) {
    // Starts as an explicit array so that having no servers gives [] and not null. The list is not
    // paged.
    Json list = Json::array();
    for (const auto& server : ServerRepository(context.db).all()) {
        list.push_back(ServerRepository::toAdminJson(server));
    }
    context.json(200, list);
}

void AdminServerRoutes::create(RequestContext& context) {
    const auto fields = applyBody(context.body(), ServerFields{});
    ServerRepository servers(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        // Read back by the id that `insert` returns, so the answer shows the stored row.
        const auto created = *servers.find(servers.insert(fields));
        const auto json = ServerRepository::toAdminJson(created);
        auditChange(context, "created", kType, created.id, nullptr, json);
        return json;
    });
    context.json(201, json);
}

void AdminServerRoutes::update(RequestContext& context) {
    const auto id = context.pathId(kNotFound);
    const auto body = context.body();
    ServerRepository servers(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        // Serves twice: as the base for the fields the body leaves out, and as the earlier state
        // in the audit entry.
        const auto before = servers.find(id);
        if (!before) {
            throw HttpError::notFound(kNotFound);
        }
        // `applyBody` may still throw here, in which case neither the update nor the audit entry
        // is made.
        servers.update(id, applyBody(body, *before));
        const auto json = ServerRepository::toAdminJson(*servers.find(id));
        auditChange(context, "updated", kType, id, ServerRepository::toAdminJson(*before), json);
        return json;
    });
    context.json(200, json);
}

void AdminServerRoutes::remove(RequestContext& context) {
    const auto id = context.pathId(kNotFound);
    ServerRepository servers(context.db);
    inWriteTransaction(context.db, [&] {
        // Loaded before the removal, both to answer 404 for an unknown id and to keep the data for
        // the audit entry.
        const auto before = servers.find(id);
        if (!before) {
            throw HttpError::notFound(kNotFound);
        }
        servers.remove(id);
        auditChange(context, "deleted", kType, id, ServerRepository::toAdminJson(*before), nullptr);
    });
    context.response.status = 204;
}

}  // namespace vesk::backend
