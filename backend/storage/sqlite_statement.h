#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace vesk::backend {

// Bytes bound as a BLOB (a text would be bound as TEXT).
struct Blob {
    std::string_view bytes;
};

// One prepared statement in use. Values are only ever bound as parameters, never pasted into
// the SQL text. Destroying the object resets the statement (cached) or finalizes it (one-off).
class SqliteStatement {
public:
    SqliteStatement(sqlite3_stmt* statement, bool* busyFlag);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    ~SqliteStatement();

    // Binds the arguments to parameters 1..n, in order.
    template <typename... Values>
    SqliteStatement& bind(const Values&... values) {
        int index = 0;
        (bindAt(++index, values), ...);
        return *this;
    }

    void bindAt(int index, std::int64_t value);
    void bindAt(int index, int value) { bindAt(index, static_cast<std::int64_t>(value)); }
    void bindAt(int index, bool value) { bindAt(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void bindAt(int index, std::string_view value);
    void bindAt(int index, const std::string& value) { bindAt(index, std::string_view(value)); }
    void bindAt(int index, const char* value) { bindAt(index, std::string_view(value)); }
    void bindAt(int index, std::nullopt_t);
    void bindAt(int index, Blob blob);
    template <typename T>
    void bindAt(int index, const std::optional<T>& value) {
        if (value) {
            bindAt(index, *value);
        } else {
            bindAt(index, std::nullopt);
        }
    }

    // Advances to the next row; false when there is none.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::string_view textView(int column) const;

private:
    void check(int resultCode) const;

    sqlite3_stmt* statement_;
    bool* busyFlag_;  // the cache's in-use flag; null for a one-off statement
};

}  // namespace vesk::backend
