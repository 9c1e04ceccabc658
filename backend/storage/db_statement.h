#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/statement_cursor.h"

namespace vesk::backend {

// Bytes bound as a BLOB (a text would be bound as TEXT).
struct Blob {
    std::string_view bytes;
};

// One prepared statement in use. Values are only ever bound as parameters, never pasted into
// the SQL text. Destroying the object hands the statement back to its connection.
class DbStatement {
public:
    explicit DbStatement(StatementCursor* cursor) : cursor_(cursor) {}
    DbStatement(DbStatement&& other) noexcept : cursor_(other.cursor_) { other.cursor_ = nullptr; }
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;
    DbStatement& operator=(DbStatement&&) = delete;
    ~DbStatement() {
        if (cursor_) {
            cursor_->finish();
        }
    }

    // Binds the arguments to parameters 1..n, in order.
    template <typename... Values>
    DbStatement& bind(const Values&... values) {
        int index = 0;
        (bindAt(++index, values), ...);
        return *this;
    }

    void bindAt(int index, std::int64_t value) { cursor_->bindInteger(index, value); }
    void bindAt(int index, int value) { bindAt(index, static_cast<std::int64_t>(value)); }
    void bindAt(int index, bool value) { bindAt(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void bindAt(int index, std::string_view value) { cursor_->bindText(index, value); }
    void bindAt(int index, const std::string& value) { bindAt(index, std::string_view(value)); }
    void bindAt(int index, const char* value) { bindAt(index, std::string_view(value)); }
    void bindAt(int index, std::nullopt_t) { cursor_->bindNull(index); }
    void bindAt(int index, Blob blob) { cursor_->bindBlob(index, blob.bytes); }
    template <typename T>
    void bindAt(int index, const std::optional<T>& value) {
        if (value) {
            bindAt(index, *value);
        } else {
            bindAt(index, std::nullopt);
        }
    }

    // Advances to the next row; false when there is none.
    bool step() { return cursor_->step(); }
    // Runs the statement to its end and answers the first column of its first row, if any
    // (the id an INSERT, UPDATE ... RETURNING id touched).
    std::optional<std::int64_t> firstInteger();
    // The same for an INSERT ... RETURNING id, which always gives one.
    std::int64_t returnedId();
    // Runs a statement that returns no rows.
    void run() {
        while (step()) {
        }
    }

    bool isNull(int column) const { return cursor_->isNull(column); }
    std::int64_t integer(int column) const { return cursor_->integer(column); }
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::string text(int column) const { return std::string(textView(column)); }
    std::optional<std::string> optionalText(int column) const;
    std::string_view textView(int column) const { return cursor_->textView(column); }

private:
    StatementCursor* cursor_;
};

}  // namespace vesk::backend
