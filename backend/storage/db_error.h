#pragma once

#include <stdexcept>
#include <string>

namespace vesk::backend {

// A failure reported by the database engine.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Failed,       // anything else: a fault of ours or of the database
        Busy,         // the database is locked by another writer for too long
        Unavailable,  // the database server cannot be reached
        Conflict,     // a concurrent transaction won; running it again may succeed
        Constraint,   // a uniqueness, foreign key or check constraint refused the change
    };

    DbError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace vesk::backend
