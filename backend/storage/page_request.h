#pragma once

#include <cstdint>
#include <string>

namespace vesk::backend {

// One page of a listing as the caller asked for it; already checked for range.
struct PageRequest {
    std::int64_t page = 1;
    std::int64_t perPage = 10;
    std::string search;         // trimmed; empty means no filter
    std::string sortBy = "id";  // a public column name, checked by the listing
    bool descending = true;
};

}  // namespace vesk::backend
