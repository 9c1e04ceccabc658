#include "storage/sqlite_connection.h"

#include <sqlite3.h>

#include "storage/sqlite_error.h"

namespace vesk::backend {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    const int result =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const std::string message =
            db_ ? sqlite3_errmsg(db_) : "cannot open database " + file.string();
        sqlite3_close(db_);
        throw SqliteError(result, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Writers wait for each other instead of failing at once.
    sqlite3_busy_timeout(db_, 10000);
    execute("PRAGMA foreign_keys = ON");
    // Every commit reaches the disk before it is answered.
    execute("PRAGMA synchronous = FULL");
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, cached] : cache_) {
        sqlite3_finalize(cached->statement);
    }
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteConnection::compile(std::string_view sql, unsigned flags) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags,
                                          &statement, nullptr);
    if (result != SQLITE_OK) {
        throw SqliteError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    }
    return statement;
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) {
    if (routedTo_) {
        return routedTo_->prepare(sql);
    }
    auto found = cache_.find(std::string(sql));
    if (found == cache_.end()) {
        auto cached = std::make_unique<CachedStatement>();
        cached->statement = compile(sql, SQLITE_PREPARE_PERSISTENT);
        found = cache_.emplace(std::string(sql), std::move(cached)).first;
    }
    CachedStatement& cached = *found->second;
    if (cached.busy) {
        return SqliteStatement(compile(sql, 0), nullptr);
    }
    cached.busy = true;
    return SqliteStatement(cached.statement, &cached.busy);
}

void SqliteConnection::execute(const char* sql) {
    if (routedTo_) {
        routedTo_->execute(sql);
        return;
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "SQL failed";
        sqlite3_free(error);
        throw SqliteError(sqlite3_extended_errcode(db_), message);
    }
}

std::int64_t SqliteConnection::lastInsertId() const {
    return routedTo_ ? routedTo_->lastInsertId() : sqlite3_last_insert_rowid(db_);
}

int SqliteConnection::changes() const {
    return routedTo_ ? routedTo_->changes() : sqlite3_changes(db_);
}

bool SqliteConnection::inTransaction() const {
    return routedTo_ ? routedTo_->inTransaction() : sqlite3_get_autocommit(db_) == 0;
}

}  // namespace vesk::backend
