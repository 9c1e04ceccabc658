#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"

namespace vesk::backend {

// Matches of a search counted exactly; past it the count only says there are more.
inline constexpr std::int64_t kExactCountLimit = 10'000;

// A searchable, sortable, paged listing over a fixed query. The SQL is assembled only from the
// constant fragments given here; the caller's search text is always a bound parameter and the
// sort column is looked up in `sortColumns`, so neither can change what the query does.
struct PagedListing {
    std::string_view selectFrom;                  // "SELECT ... FROM ..." without WHERE
    std::vector<std::string_view> searchColumns;  // SQL expressions matched with LIKE
    std::vector<std::pair<std::string_view, std::string_view>> sortColumns;  // name -> SQL
    std::string_view tieBreaker;  // unique column that fixes the order
    // Columns worked out for the rows of the page only (aggregates over other tables), SQL over
    // the page's row named `page`; they follow selectFrom's columns.
    std::string_view pageColumns = {};

    // {"data": [...], "current_page", "last_page", "per_page", "total", "total_exact"}; a page
    // past the end answers an empty "data". A search that matches more than kExactCountLimit
    // rows is not counted to its end: "total" is then kExactCountLimit and "total_exact" false
    // (shown as "10,000+"), and its pages are all read from the front. An unknown sort column
    // raises a 422. A page in the back half is read from the end, in the opposite order, so the
    // last pages cost no walk over the whole table.
    Json fetch(DbConnection& db, const PageRequest& request,
               const std::function<Json(const DbStatement&)>& toJson) const;
};

}  // namespace vesk::backend
