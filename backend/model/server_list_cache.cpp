/*
 * Serves two ready-made JSON texts of the published servers and renders both again when the
 * servers' counter differs from the one they were built at. The check and the rendering share one
 * mutex, so concurrent callers wait for a single rebuild. A caller still holding an older text
 * keeps it alive through its shared pointer.
 */
#include "model/server_list_cache.h"

#include "model/server_repository.h"

namespace vesk::backend {

std::int64_t ServerListCache::revision(DbConnection& db) {
    auto statement = db.prepare("SELECT value FROM revisions WHERE name = 'servers'");
    statement.step();
    return statement.integer(0);
}

std::shared_ptr<const std::string> ServerListCache::get(DbConnection& db, bool paidPlanActive,
                                                        std::optional<std::int64_t> knownRevision) {
    const auto current = knownRevision ? *knownRevision : revision(db);
    std::lock_guard lock(mutex_);
    if (current != revision_) {
        // One snapshot for the counter and the rows, so the lists never pass for newer than
        // they are.
        db.execute("BEGIN");
        try {
            // Read again inside the transaction, since `current` may be older: with 7 brought by
            // the caller and 8 found here, the lists count as 8.
            const auto snapshot = revision(db);
            Json forAll = Json::array();
            Json forSubscribers = Json::array();
            for (const auto& server : ServerRepository(db).published()) {
                forAll.push_back(
                    ServerRepository::toClientJson(server, server.available && !server.isPaid()));
                forSubscribers.push_back(ServerRepository::toClientJson(server, server.available));
            }
            db.execute("COMMIT");
            lists_[0] = std::make_shared<const std::string>(forAll.dump());
            lists_[1] = std::make_shared<const std::string>(forSubscribers.dump());
            // Set last, so a rendering that throws leaves the old number and the next call tries
            // again.
            revision_ = snapshot;
        } catch (...) {
            db.execute("ROLLBACK");
            throw;
        }
    }
    return lists_[paidPlanActive ? 1 : 0];
}

}  // namespace vesk::backend
