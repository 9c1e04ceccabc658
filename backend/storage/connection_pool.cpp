/*
 * Lends connections from an idle list and takes them back through the lease's deleter, which holds
 * a plain pointer to the pool, so the pool must outlive its leases.
 */
#include "storage/connection_pool.h"

namespace vesk::backend {

ConnectionPool::ConnectionPool(std::string location) : location_(std::move(location)) {
    if (engineOf(location_) == DbEngine::Sqlite) {
        writer_ = std::make_unique<GroupCommitWriter>(location_);
    }
}

ConnectionPool::Lease ConnectionPool::lease() {
    std::unique_ptr<DbConnection> connection;
    {
        std::lock_guard lock(mutex_);
        while (!idle_.empty() && !connection) {
            connection = std::move(idle_.back());
            idle_.pop_back();
            if (connection->broken()) {
                connection.reset();
            }
        }
    }
    // Connecting happens after the lock is released, so a slow server does not hold up threads
    // that lease or return other connections.
    if (!connection) {
        connection = DbConnection::open(location_);
        connection->setGroupWriter(writer_.get());
    }
    return Lease(connection.release(), Return{this});
}

void ConnectionPool::giveBack(DbConnection* connection) {
    std::unique_ptr<DbConnection> owned(connection);
    // Returning here destroys the broken connection through its owner.
    if (owned->broken()) {
        return;
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(owned));
}

}  // namespace vesk::backend
