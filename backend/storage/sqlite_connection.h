#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/sqlite_statement.h"

struct sqlite3;

namespace vesk::backend {

class GroupCommitWriter;

// One SQLite connection, used by one thread at a time. Statements are prepared once and kept,
// so a hot query costs no parsing after its first use.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // A statement for `sql`; the cached one when it is free, else a fresh one-off.
    SqliteStatement prepare(std::string_view sql);
    // Runs SQL without parameters (schema changes, pragmas, transaction control).
    void execute(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    // False between statements outside any transaction.
    bool inTransaction() const;

    // The writer that write transactions on this connection join, if any.
    GroupCommitWriter* groupWriter() const { return groupWriter_; }
    void setGroupWriter(GroupCommitWriter* writer) { groupWriter_ = writer; }
    // While set, every statement runs on `other` instead (a write transaction in progress).
    void routeTo(SqliteConnection* other) { routedTo_ = other; }

private:
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool busy = false;
    };

    sqlite3_stmt* compile(std::string_view sql, unsigned flags);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> cache_;
    GroupCommitWriter* groupWriter_ = nullptr;
    SqliteConnection* routedTo_ = nullptr;
};

}  // namespace vesk::backend
