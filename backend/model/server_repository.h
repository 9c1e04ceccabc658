#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/db_connection.h"
#include "util/json.h"

namespace vesk::backend {

struct ServerFields {
    std::string name, host;
    std::int64_t port = 443;
    std::string type, certDomain, fingerprint, publicKey, shortId, notes, country, flag;
    std::string paymentType = "free";  // "free" or "paid"
    bool isPublic = true;
    std::int64_t trafficUsed = 0;
    std::int64_t trafficLimit = 0;  // bytes; 0 means no limit
    bool available = true;
    std::string sni, uuid, ptype, security, flow, encryption;
    std::string sshBin, sshUser, sshKey, sshConfigPath, xrayBinPath, xrayStatsServer, sshVlessFlow,
        sshTimeout;

    bool isPaid() const { return paymentType == "paid"; }
    bool trafficExhausted() const { return trafficLimit > 0 && trafficUsed >= trafficLimit; }
};

struct ServerRecord : ServerFields {
    std::int64_t id = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// One entry per text column: its JSON key (also the column name) and its member.
struct ServerTextField {
    const char* key;
    std::string ServerFields::*member;
};
const std::vector<ServerTextField>& serverTextFields();

// Tunnel servers.
class ServerRepository {
public:
    explicit ServerRepository(DbConnection& db) : db_(db) {}

    std::vector<ServerRecord> all();
    std::vector<ServerRecord> published();  // the public ones, for the client's list
    std::optional<ServerRecord> find(std::int64_t id);
    std::int64_t insert(const ServerFields& fields);
    void update(std::int64_t id, const ServerFields& fields);
    void remove(std::int64_t id);

    // The client's form. `open` tells whether this caller may use the server; the tunnel
    // identifier is handed out only then.
    static Json toClientJson(const ServerRecord& server, bool open);
    // Every setting but the SSH key, a secret that never leaves the backend: "ssh_key_set"
    // tells whether one is stored.
    static Json toAdminJson(const ServerRecord& server);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
