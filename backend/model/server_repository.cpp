/*
 * Stores tunnel servers in the servers table and turns them into JSON for clients and for
 * administrators. One table of text fields drives the SQL text, the reading of rows and the
 * binding of parameters, so these three stay in step by position alone. The remaining columns are
 * listed by hand in the same order in each of those places. Reads go from a prepared SELECT
 * through readAll() or readServer() to records; writes go through bindFields(), which leaves the
 * last parameters to insert() and update().
 */
#include "model/server_repository.h"

#include "util/timestamp.h"

namespace vesk::backend {

// The order here fixes both the column order in the SQL and the parameter order in bindFields(). A
// new text column needs an entry here, a member in ServerFields and a column of the same name in
// the table; the JSON forms list their keys separately.
const std::vector<ServerTextField>& serverTextFields() {
    static const std::vector<ServerTextField> fields = {
        {"name", &ServerFields::name},
        {"host", &ServerFields::host},
        {"type", &ServerFields::type},
        {"cert_domain", &ServerFields::certDomain},
        {"fingerprint", &ServerFields::fingerprint},
        {"public_key", &ServerFields::publicKey},
        {"short_id", &ServerFields::shortId},
        {"notes", &ServerFields::notes},
        {"country", &ServerFields::country},
        {"flag", &ServerFields::flag},
        {"sni", &ServerFields::sni},
        {"uuid", &ServerFields::uuid},
        {"ptype", &ServerFields::ptype},
        {"security", &ServerFields::security},
        {"flow", &ServerFields::flow},
        {"encryption", &ServerFields::encryption},
        {"ssh_bin", &ServerFields::sshBin},
        {"ssh_user", &ServerFields::sshUser},
        {"ssh_key", &ServerFields::sshKey},
        {"ssh_config_path", &ServerFields::sshConfigPath},
        {"xray_bin_path", &ServerFields::xrayBinPath},
        {"xray_stats_server", &ServerFields::xrayStatsServer},
        {"ssh_vless_flow", &ServerFields::sshVlessFlow},
        {"ssh_timeout", &ServerFields::sshTimeout},
    };
    return fields;
}

namespace {

// Column lists and statements, built once from the field table (constant text only).
struct ServerSql {
    std::string columns;  // id, the text columns, the other columns
    std::string insert;
    std::string update;

    // Each text field adds one name, one placeholder and one assignment in the same pass, which
    // keeps the three lists aligned. The trailing commas are wanted, as the fixed columns follow
    // directly.
    ServerSql() {
        std::string textColumns, placeholders, assignments;
        for (const auto& field : serverTextFields()) {
            textColumns += std::string(field.key) + ", ";
            placeholders += "?, ";
            assignments += std::string(field.key) + " = ?, ";
        }
        // The order must match the hand-written parts of readServer(), bindFields() and the UPDATE
        // below. In the INSERT, these six and the two times make up the eight placeholders after
        // the text fields.
        const std::string others =
            "port, payment_type, is_public, traffic_used, traffic_limit, available";
        columns = "id, " + textColumns + others + ", created_at, updated_at";
        insert = "INSERT INTO servers (" + textColumns + others +
                 ", created_at, updated_at) VALUES (" + placeholders +
                 "?, ?, ?, ?, ?, ?, ?, ?) RETURNING id";
        // created_at is left out, so an update keeps the time of creation. The id comes last,
        // after updated_at.
        update = "UPDATE servers SET " + assignments +
                 "port = ?, payment_type = ?, is_public = ?, traffic_used = ?, traffic_limit = ?, "
                 "available = ?, updated_at = ? WHERE id = ?";
    }
};

// Built on first use; C++ makes the initialization of a local static thread-safe, and the text is
// only read afterwards.
const ServerSql& sql() {
    static const ServerSql instance;
    return instance;
}

// Reads by position, so the row must come from a SELECT of exactly `columns`. With 24 text fields,
// the id is column 0, the texts are 1 to 24, port is 25 and updated_at is 32.
ServerRecord readServer(const DbStatement& row) {
    ServerRecord server;
    int column = 0;
    server.id = row.integer(column++);
    for (const auto& field : serverTextFields()) {
        // The pointer to member picks the field that belongs to this column, so no text column is
        // named here.
        server.*field.member = row.text(column++);
    }
    server.port = row.integer(column++);
    server.paymentType = row.text(column++);
    server.isPublic = row.integer(column++) != 0;
    server.trafficUsed = row.integer(column++);
    server.trafficLimit = row.integer(column++);
    server.available = row.integer(column++) != 0;
    server.createdAt = row.integer(column++);
    server.updatedAt = row.integer(column++);
    return server;
}

// Takes the statement by value and so owns it until the last row is read. No rows give an empty
// vector.
std::vector<ServerRecord> readAll(DbStatement statement) {
    std::vector<ServerRecord> servers;
    while (statement.step()) {
        servers.push_back(readServer(statement));
    }
    return servers;
}

// Binds the text fields, then the other fields, starting at parameter 1; answers the next index.
int bindFields(DbStatement& statement, const ServerFields& fields) {
    // Counts up before each bind because SQL parameters start at 1, unlike the result columns. The
    // 24 texts and 6 other fields take 1 to 30, so the caller goes on at 31.
    int index = 0;
    for (const auto& field : serverTextFields()) {
        statement.bindAt(++index, fields.*field.member);
    }
    statement.bindAt(++index, fields.port);
    statement.bindAt(++index, fields.paymentType);
    statement.bindAt(++index, fields.isPublic);
    statement.bindAt(++index, fields.trafficUsed);
    statement.bindAt(++index, fields.trafficLimit);
    statement.bindAt(++index, fields.available);
    return index + 1;
}

}  // namespace

std::vector<ServerRecord> ServerRepository::all() {
    return readAll(db_.prepare("SELECT " + sql().columns + " FROM servers ORDER BY id"));
}

// Filters on is_public alone: a public server that is not available stays in the list, and
// toClientJson() shows its state.
std::vector<ServerRecord> ServerRepository::published() {
    return readAll(
        db_.prepare("SELECT " + sql().columns + " FROM servers WHERE is_public = 1 ORDER BY id"));
}

std::optional<ServerRecord> ServerRepository::find(std::int64_t id) {
    auto statement = db_.prepare("SELECT " + sql().columns + " FROM servers WHERE id = ?");
    statement.bind(id);
    if (!statement.step()) {
        return std::nullopt;
    }
    return readServer(statement);
}

// Both times get the same `now`, so a fresh row has equal created_at and updated_at. They fill
// parameters 31 and 32.
std::int64_t ServerRepository::insert(const ServerFields& fields) {
    auto statement = db_.prepare(sql().insert);
    int next = bindFields(statement, fields);
    const auto now = Timestamp::now();
    statement.bindAt(next++, now);
    statement.bindAt(next, now);
    return statement.returnedId();
}

// Overwrites every stored setting, the SSH key and the used traffic included. To change one
// setting, pass the others as they were read, or they fall back to the values in `fields`. An id
// without a row changes nothing.
void ServerRepository::update(std::int64_t id, const ServerFields& fields) {
    auto statement = db_.prepare(sql().update);
    int next = bindFields(statement, fields);
    statement.bindAt(next++, Timestamp::now());
    statement.bindAt(next, id);
    statement.run();
}

void ServerRepository::remove(std::int64_t id) {
    db_.prepare("DELETE FROM servers WHERE id = ?").bind(id).run();
}

// "available" carries `open`, not the stored flag: a paid server that is up, rendered with `open`
// false, shows as unavailable and with an empty uuid. The keys stay the same in both cases. The
// notes and the SSH and Xray settings are left out because clients receive this text.
Json ServerRepository::toClientJson(const ServerRecord& s, bool open) {
    return Json{{"id", s.id},
                {"name", s.name},
                {"host", s.host},
                {"port", s.port},
                {"type", s.type},
                {"cert_domain", s.certDomain},
                {"fingerprint", s.fingerprint},
                {"public_key", s.publicKey},
                {"short_id", s.shortId},
                {"country", s.country},
                {"flag", s.flag},
                {"latency", 0},
                {"server_Payment_type", s.paymentType},
                {"traffic_used", s.trafficUsed},
                {"traffic_limit", s.trafficLimit},
                {"available", open},
                {"sni", s.sni},
                {"uuid", open ? s.uuid : std::string()},
                {"ptype", s.ptype},
                {"security", s.security},
                {"flow", s.flow},
                {"encryption", s.encryption}};
}

// Unlike the client's form, this gives the stored `available` flag and the uuid whatever the
// server's state. A new field must be added here by hand, which also keeps a new secret from
// appearing unasked.
Json ServerRepository::toAdminJson(const ServerRecord& s) {
    return Json{{"id", s.id},
                {"name", s.name},
                {"host", s.host},
                {"port", s.port},
                {"type", s.type},
                {"cert_domain", s.certDomain},
                {"fingerprint", s.fingerprint},
                {"public_key", s.publicKey},
                {"short_id", s.shortId},
                {"notes", s.notes},
                {"country", s.country},
                {"flag", s.flag},
                {"server_Payment_type", s.paymentType},
                {"public", s.isPublic},
                {"traffic_used", s.trafficUsed},
                {"traffic_limit", s.trafficLimit},
                {"available", s.available},
                {"sni", s.sni},
                {"uuid", s.uuid},
                {"ptype", s.ptype},
                {"security", s.security},
                {"flow", s.flow},
                {"encryption", s.encryption},
                {"ssh_bin", s.sshBin},
                {"ssh_user", s.sshUser},
                {"ssh_key_set", !s.sshKey.empty()},
                {"ssh_config_path", s.sshConfigPath},
                {"xray_bin_path", s.xrayBinPath},
                {"xray_stats_server", s.xrayStatsServer},
                {"ssh_vless_flow", s.sshVlessFlow},
                {"ssh_timeout", s.sshTimeout},
                {"created_at", Timestamp::format(s.createdAt)},
                {"updated_at", Timestamp::format(s.updatedAt)}};
}

}  // namespace vesk::backend
