#include "storage/db_statement.h"

#include "storage/db_error.h"

namespace vesk::backend {

std::optional<std::int64_t> DbStatement::firstInteger() {
    if (!step()) {
        return std::nullopt;
    }
    const auto value = integer(0);
    // SQLite makes all its changes on the first step; the rest only reads returned rows.
    run();
    return value;
}

std::int64_t DbStatement::returnedId() {
    const auto id = firstInteger();
    if (!id) {
        throw DbError(DbError::Kind::Failed, "the INSERT returned no row");
    }
    return *id;
}

std::optional<std::int64_t> DbStatement::optionalInteger(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return integer(column);
}

std::optional<std::string> DbStatement::optionalText(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

}  // namespace vesk::backend
