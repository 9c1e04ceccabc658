#include "storage/db_statement.h"

namespace vesk::backend {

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
