#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/db_connection.h"
#include "storage/group_commit_writer.h"

namespace vesk::backend {

// Hands out database connections to request threads; one connection serves one thread at a
// time and goes back to the pool when the lease ends. Grows on demand, never shrinks. A
// connection whose server went away is dropped, and the next lease connects afresh. On SQLite,
// write transactions on a leased connection go through the pool's one group-commit writer.
class ConnectionPool {
    struct Return {
        ConnectionPool* pool;
        void operator()(DbConnection* connection) const { pool->giveBack(connection); }
    };

public:
    using Lease = std::unique_ptr<DbConnection, Return>;

    // `location` as DbConnection::open takes it.
    explicit ConnectionPool(std::string location);
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // Throws a DbError when no connection can be made.
    Lease lease();
    const std::string& location() const { return location_; }

private:
    void giveBack(DbConnection* connection);

    std::string location_;
    std::unique_ptr<GroupCommitWriter> writer_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<DbConnection>> idle_;
};

}  // namespace vesk::backend
