/*
 * Wraps one SQLite prepared statement: parameters are bound first, step() then moves from row to
 * row, and the column readers look at the row it stands on. A failed bind or step becomes a
 * SqliteError with the extended code and message of the statement's connection. The busy flag
 * decides how the statement ends: with one, the destructor hands it back for reuse; without one,
 * it destroys it.
 */
#include "storage/sqlite_statement.h"

#include <sqlite3.h>

#include "storage/sqlite_error.h"

namespace vesk::backend {

SqliteStatement::SqliteStatement(sqlite3_stmt* statement, bool* busyFlag)
    : statement_(statement), busyFlag_(busyFlag) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(other.statement_), busyFlag_(other.busyFlag_) {
    // The moved-from object must give up the statement, or both destructors would reset or
    // finalize it.
    other.statement_ = nullptr;
    other.busyFlag_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
    if (!statement_) {
        return;
    }
    if (busyFlag_) {
        sqlite3_reset(statement_);
        // Bindings survive a reset. Left in place, a parameter the next user does not bind would
        // still hold this use's value.
        sqlite3_clear_bindings(statement_);
        *busyFlag_ = false;
    } else {
        sqlite3_finalize(statement_);
    }
}

void SqliteStatement::check(int resultCode) const {
    if (resultCode != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(statement_);
        throw SqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
}

void SqliteStatement::bindAt(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::bindAt(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go
    // away before step().
    check(sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void SqliteStatement::bindAt(int index, std::nullopt_t) {
    check(sqlite3_bind_null(statement_, index));
}

void SqliteStatement::bindAt(int index, Blob blob) {
    check(sqlite3_bind_blob64(statement_, index, blob.bytes.data(), blob.bytes.size(),
                              SQLITE_TRANSIENT));
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    sqlite3* db = sqlite3_db_handle(statement_);
    throw SqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

void SqliteStatement::run() {
    // Steps until SQLITE_DONE, because a statement has finished its work only then; any rows on
    // the way are dropped.
    while (step()) {
    }
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const {
    // SQLite reads a NULL as 0, so it has to be told apart before integer() is asked.
    if (isNull(column)) {
        return std::nullopt;
    }
    return integer(column);
}

// The view points into memory SQLite owns and ends with the next step, the reset or a conversion
// of the column; text() makes a copy that lasts.
std::string_view SqliteStatement::textView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text) {
        return {};
    }
    // Asked after sqlite3_column_text, which may convert the value, so that the length is that of
    // the converted text.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::string SqliteStatement::text(int column) const {
    return std::string(textView(column));
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

}  // namespace vesk::backend
