/*
 * Fetches one page of a listing as JSON: it checks the sort column, builds the filter, counts the
 * matches up to a limit, then reads the page's rows. The count also decides the reading direction,
 * since a page in the back half is read from the end in reverse order and turned round afterwards.
 */
#include "storage/paged_listing.h"

#include <algorithm>

#include "http/http_error.h"

namespace vesk::backend {

namespace {

// LIKE with '\' as escape character, so "%" and "_" in the search text match themselves.
std::string likePattern(std::string_view search) {
    // A search for 50% gives the pattern %50\%%.
    std::string pattern = "%";
    for (const char c : search) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern.push_back('\\');
        }
        pattern.push_back(c);
    }
    pattern.push_back('%');
    return pattern;
}

}  // namespace

Json PagedListing::fetch(DbConnection& db, const PageRequest& request,
                         const std::function<Json(const DbStatement&)>& toJson) const {
    // The sort column is pasted into the SQL, so only the listing's own text for a known name gets
    // there, never the caller's.
    const auto sort = std::find_if(sortColumns.begin(), sortColumns.end(), [&](const auto& column) {
        return column.first == request.sortBy;
    });
    if (sort == sortColumns.end()) {
        throw HttpError::invalid("The sortBy field must be one of the listed columns.");
    }

    std::string where;
    if (!request.search.empty()) {
        where = " WHERE (";
        for (std::size_t i = 0; i < searchColumns.size(); ++i) {
            if (i > 0) {
                where += " OR ";
            }
            where += std::string(searchColumns[i]) + " LIKE ?1 ESCAPE '\\'";
        }
        where += ")";
    }
    const std::string base = std::string(selectFrom) + where;

    // A whole table is counted; a search stops counting past kExactCountLimit matches.
    const bool bounded = !request.search.empty();
    std::int64_t total = 0;
    {
        auto count = db.prepare("SELECT COUNT(*) FROM (" + base + (bounded ? " LIMIT ?2" : "") +
                                ") AS listing");
        if (bounded) {
            count.bindAt(1, likePattern(request.search));
            // One row past the limit is enough to tell "exactly the limit" from "more than that".
            count.bindAt(2, kExactCountLimit + 1);
        }
        count.step();
        total = count.integer(0);
    }
    const bool exact = total <= kExactCountLimit;
    total = std::min(total, kExactCountLimit);

    // Where the page starts, and its rows counted from the end when it lies in the back half.
    const std::int64_t offset = (request.page - 1) * request.perPage;
    const std::int64_t fromEnd = total - offset - request.perPage;
    // With 95 rows, 10 per page, page 8 has offset 70 and fromEnd 15, so it is read backwards by
    // skipping 15. A capped total does not tell where the end is, so such listings are read
    // forwards.
    const bool backwards = exact && offset < total && fromEnd < offset;
    const bool descending = request.descending != backwards;
    const char* direction = descending ? " DESC" : " ASC";
    // Both sort keys take the same direction; otherwise rows with equal sort values would come out
    // in a different order once reversed.
    const std::string ordered = base + " ORDER BY " + std::string(sort->second) + direction + ", " +
                                std::string(tieBreaker) + direction + " LIMIT ?2 OFFSET ?3";
    // The subquery hands its rows on in its own order: the outer query neither joins nor sorts.
    const std::string sql = pageColumns.empty() ? ordered
                                                : "SELECT page.*, " + std::string(pageColumns) +
                                                      " FROM (" + ordered + ") AS page";
    Json data = Json::array();
    {
        auto rows = db.prepare(sql);
        if (!request.search.empty()) {
            rows.bindAt(1, likePattern(request.search));
        }
        // A last page may be short: page 10 of those 95 rows has fromEnd -5, so it takes 5 rows
        // and skips none. As offset is below total here, the limit stays at least 1.
        rows.bindAt(
            2, backwards ? request.perPage + std::min<std::int64_t>(fromEnd, 0) : request.perPage);
        rows.bindAt(3, backwards ? std::max<std::int64_t>(fromEnd, 0) : offset);
        while (rows.step()) {
            data.push_back(toJson(rows));
        }
    }
    if (backwards) {
        std::reverse(data.begin(), data.end());
    }

    // Rounds up, so 95 rows make 10 pages; an empty listing still has page 1.
    const std::int64_t lastPage =
        std::max<std::int64_t>(1, (total + request.perPage - 1) / request.perPage);
    return Json{{"data", std::move(data)}, {"current_page", request.page},
                {"last_page", lastPage},   {"per_page", request.perPage},
                {"total", total},          {"total_exact", exact}};
}

}  // namespace vesk::backend
