#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "storage/db_connection.h"

namespace vesk::backend {

// The client's server list, rendered once per change of the servers table and kept as JSON
// text in two forms: for callers with an active paid plan and for everyone else. The list is
// asked for on every start of the client's server screen; rendering it each time would cost
// far more than reading the change counter.
class ServerListCache {
public:
    // `knownRevision`: the change counter when the caller has just read it (with its token).
    std::shared_ptr<const std::string> get(DbConnection& db, bool paidPlanActive,
                                           std::optional<std::int64_t> knownRevision);

private:
    static std::int64_t revision(DbConnection& db);

    std::mutex mutex_;
    std::int64_t revision_ = -1;
    std::shared_ptr<const std::string> lists_[2];
};

}  // namespace vesk::backend
