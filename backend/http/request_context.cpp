/*
 * Reads path and query values for route handlers and writes their answers. Numbers pass through
 * parseWhole(), which accepts a text only as a whole; the callers then set the lower bound and
 * choose the error. A bad path id becomes a 404, a bad query value a 422, while page numbers and
 * sizes that are too large are lowered to the maximum.
 */
#include "http/request_context.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "http/http_error.h"
#include "util/text.h"

namespace vesk::backend {

namespace {

// With kMaxPerPage the largest product of page and size is 500,000,000,000, far inside 64 bits.
constexpr std::int64_t kMaxPage = 1'000'000'000;
constexpr std::int64_t kMaxPerPage = 500;

// None for an empty text, an overflow or leftover characters: "12x", "+5" and " 5" all fail. "-5"
// parses, so callers must check the sign.
std::optional<std::int64_t> parseWhole(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Group 0 is the entire match, so index 1 is the first captured part. An id too large for 64 bits
// gets the same 404 as zero.
std::int64_t RequestContext::pathId(const std::string& notFoundMessage, std::size_t index) const {
    const auto id = parseWhole(request.matches[static_cast<int>(index)].str());
    if (!id || *id <= 0) {
        throw HttpError::notFound(notFoundMessage);
    }
    return *id;
}

PageRequest RequestContext::pageRequest() const {
    PageRequest page;
    // The fallback is only for an absent parameter; one that is present but empty is refused.
    auto number = [this](const char* name, std::int64_t fallback) -> std::int64_t {
        if (!request.has_param(name)) {
            return fallback;
        }
        const auto value = parseWhole(trim(request.get_param_value(name)));
        if (!value || *value < 1) {
            throw HttpError::invalid(std::string("The ") + name +
                                     " field must be a whole number of at least 1.");
        }
        return *value;
    };
    page.page = std::min(number("page", 1), kMaxPage);
    // per_page wins when both are sent, and the error message names the one that was used.
    const char* sizeName = request.has_param("per_page") ? "per_page" : "pageSize";
    page.perPage = std::min(number(sizeName, 10), kMaxPerPage);
    // An absent parameter reads as an empty string, so no has_param() check is needed here.
    for (const char* name : {"search", "sortBy", "sortDir"}) {
        if (request.get_param_value(name).find('\0') != std::string::npos) {
            throw HttpError::invalid(std::string("The ") + name +
                                     " field must not contain a NUL character.");
        }
    }
    if (request.has_param("search")) {
        page.search = trim(request.get_param_value("search"));
        // Measured after trimming, so surrounding blanks do not count towards the limit.
        if (page.search.size() > 255) {
            throw HttpError::invalid("The search field must not be longer than 255 characters.");
        }
    }
    if (request.has_param("sortBy")) {
        page.sortBy = request.get_param_value("sortBy");
    }
    if (request.has_param("sortDir")) {
        std::string direction = request.get_param_value("sortDir");
        // Makes "DESC" and "desc" equal. The unsigned char matters: tolower() is undefined for
        // negative values other than EOF.
        std::transform(direction.begin(), direction.end(), direction.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (direction != "asc" && direction != "desc") {
            throw HttpError::invalid("The sortDir field must be asc or desc.");
        }
        page.descending = direction == "desc";
    }
    return page;
}

void RequestContext::json(int status, const Json& body) const {
    response.status = status;
    // Invalid UTF-8 is replaced with U+FFFD; under the default handler dump() would throw instead.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json");
}

void RequestContext::html(int status, const std::string& page) const {
    response.status = status;
    response.set_content(page, "text/html; charset=utf-8");
}

void RequestContext::redirect(const std::string& url) const {
    // 303: the browser follows a POST with a GET.
    response.set_redirect(url, 303);
}

}  // namespace vesk::backend
