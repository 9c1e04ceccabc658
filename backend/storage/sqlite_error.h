#pragma once

#include <stdexcept>
#include <string>

namespace vesk::backend {

// A failure reported by SQLite; `code` is the extended result code.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

    int code() const { return code_; }
    bool isConstraintViolation() const { return (code_ & 0xff) == 19; }  // SQLITE_CONSTRAINT

private:
    int code_;
};

}  // namespace vesk::backend
