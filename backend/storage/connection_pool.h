#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "storage/group_commit_writer.h"
#include "storage/sqlite_connection.h"

namespace vesk::backend {

// Hands out SQLite connections to request threads; one connection serves one thread at a time
// and goes back to the pool when the lease ends. Grows on demand, never shrinks. Write
// transactions on a leased connection go through the pool's one group-commit writer.
class ConnectionPool {
    struct Return {
        ConnectionPool* pool;
        void operator()(SqliteConnection* connection) const { pool->giveBack(connection); }
    };

public:
    using Lease = std::unique_ptr<SqliteConnection, Return>;

    explicit ConnectionPool(std::filesystem::path file) : file_(std::move(file)), writer_(file_) {}
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    Lease lease();
    const std::filesystem::path& file() const { return file_; }

private:
    void giveBack(SqliteConnection* connection);

    std::filesystem::path file_;
    GroupCommitWriter writer_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace vesk::backend
