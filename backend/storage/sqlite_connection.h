#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "storage/db_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vesk::backend {

// A connection to one SQLite file (foreign keys on, every commit flushed to the disk).
class SqliteConnection : public DbConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection() override;

    DbEngine engine() const override { return DbEngine::Sqlite; }

protected:
    StatementCursor* cursorFor(std::string_view sql) override;
    void executeHere(const char* sql) override;
    int changesHere() const override;
    bool inTransactionHere() const override;

private:
    class Cursor;

    sqlite3_stmt* compile(std::string_view sql, unsigned flags);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Cursor>> cache_;
};

}  // namespace vesk::backend
