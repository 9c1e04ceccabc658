#pragma once

#include <cstdint>
#include <string_view>

namespace vesk::backend {

// The engine's side of one prepared statement in use; a DbStatement drives it. Parameters are
// numbered from 1, columns from 0.
class StatementCursor {
public:
    virtual ~StatementCursor() = default;

    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual void bindNull(int index) = 0;

    // Runs the statement on the first call; advances to the next row; false when there is none.
    virtual bool step() = 0;

    virtual bool isNull(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string_view textView(int column) const = 0;

    // The statement is done with: a cached one is reset and freed for the next use, a one-off
    // one deletes itself.
    virtual void finish() noexcept = 0;
};

}  // namespace vesk::backend
