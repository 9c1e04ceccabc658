#include "storage/connection_pool.h"

namespace vesk::backend {

ConnectionPool::Lease ConnectionPool::lease() {
    std::unique_ptr<SqliteConnection> connection;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!connection) {
        connection = std::make_unique<SqliteConnection>(file_);
        connection->setGroupWriter(&writer_);
    }
    return Lease(connection.release(), Return{this});
}

void ConnectionPool::giveBack(SqliteConnection* connection) {
    std::unique_ptr<SqliteConnection> owned(connection);
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(owned));
}

}  // namespace vesk::backend
