/*
 * Runs the backend's SQL on a SQLite file. cursorFor() keeps one compiled statement per SQL text
 * in cache_; a Cursor binds values, steps through the rows straight from SQLite and, at finish(),
 * is reset for the next user or, if it was a one-off, deleted. Once the file is open, errors go
 * through fail(), which reads the code the connection holds and throws a DbError. The constructor
 * makes the connection's settings before any statement is cached.
 */
#include "storage/sqlite_connection.h"

#include <sqlite3.h>

#include "storage/db_error.h"

namespace vesk::backend {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& message) {
    // The low byte is the primary code: a unique violation, 2067, gives 2067 & 0xff = 19,
    // SQLITE_CONSTRAINT. It must be read before another call on db replaces it.
    const int code = sqlite3_extended_errcode(db) & 0xff;
    const auto kind = code == SQLITE_BUSY         ? DbError::Kind::Busy
                      : code == SQLITE_CONSTRAINT ? DbError::Kind::Constraint
                                                  : DbError::Kind::Failed;
    throw DbError(kind, message);
}

}  // namespace

class SqliteConnection::Cursor : public StatementCursor {
public:
    Cursor(sqlite3_stmt* statement, bool cached) : statement_(statement), cached_(cached) {}
    ~Cursor() override { sqlite3_finalize(statement_); }

    bool busy = false;  // a cached statement in use

    void bindInteger(int index, std::int64_t value) override {
        check(sqlite3_bind_int64(statement_, index, value));
    }
    void bindText(int index, std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end right after
        // the call.
        check(sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void bindBlob(int index, std::string_view bytes) override {
        check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }
    void bindNull(int index) override { check(sqlite3_bind_null(statement_, index)); }

    bool step() override {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            sqlite3* db = sqlite3_db_handle(statement_);
            fail(db, sqlite3_errmsg(db));
        }
        return false;
    }

    bool isNull(int column) const override {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    std::int64_t integer(int column) const override {
        return sqlite3_column_int64(statement_, column);
    }
    std::string_view textView(int column) const override {
        // Text first, length second: sqlite3_column_text() may convert the value, and the byte
        // count has to be that of the converted text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        if (!text) {
            return {};
        }
        return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
    }

    void finish() noexcept override {
        if (!cached_) {
            delete this;
            return;
        }
        sqlite3_reset(statement_);
        // A reset keeps the bound values; without this the next user would inherit them.
        sqlite3_clear_bindings(statement_);
        busy = false;
    }

private:
    void check(int resultCode) const {
        if (resultCode != SQLITE_OK) {
            sqlite3* db = sqlite3_db_handle(statement_);
            fail(db, sqlite3_errmsg(db));
        }
    }

    sqlite3_stmt* statement_;
    bool cached_;
};

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    const int result =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const std::string message =
            db_ ? sqlite3_errmsg(db_) : "cannot open database " + file.string();
        sqlite3_close(db_);
        throw DbError(DbError::Kind::Failed, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Writers wait for each other instead of failing at once.
    sqlite3_busy_timeout(db_, 10000);
    // Off by default and set per connection, so each one has to ask for it; the schema's ON DELETE
    // rules depend on it.
    execute("PRAGMA foreign_keys = ON");
    // Every commit reaches the disk before it is answered.
    execute("PRAGMA synchronous = FULL");
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close() refuses to close while statements are left, so the cached ones are finalized
    // first.
    cache_.clear();
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteConnection::compile(std::string_view sql, unsigned flags) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags,
                                          &statement, nullptr);
    if (result != SQLITE_OK) {
        fail(db_, sqlite3_errmsg(db_));
    }
    return statement;
}

StatementCursor* SqliteConnection::cursorFor(std::string_view sql) {
    auto found = cache_.find(std::string(sql));
    if (found == cache_.end()) {
        auto cursor = std::make_unique<Cursor>(compile(sql, SQLITE_PREPARE_PERSISTENT), true);
        found = cache_.emplace(std::string(sql), std::move(cursor)).first;
    }
    Cursor& cached = *found->second;
    // The first user may still be in the middle of its rows; sharing the statement would disturb
    // its bindings and position.
    if (cached.busy) {
        return new Cursor(compile(sql, 0), false);
    }
    cached.busy = true;
    return &cached;
}

void SqliteConnection::executeHere(const char* sql) {
    char* error = nullptr;
    // Runs the statements of the text one after another and stops at the first that fails.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "SQL failed";
        sqlite3_free(error);
        fail(db_, message);
    }
}

int SqliteConnection::changesHere() const {
    // Leaves out rows changed by triggers: updating one server counts 1, without the revisions
    // row.
    return sqlite3_changes(db_);
}

bool SqliteConnection::inTransactionHere() const {
    return sqlite3_get_autocommit(db_) == 0;
}

}  // namespace vesk::backend
