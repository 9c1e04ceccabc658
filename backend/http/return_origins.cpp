/*
 * Reduces addresses to a normalised origin and compares origins as whole strings. The constructor
 * and allows() both go through originOf(), so a configured address and a requested one match
 * despite differences in case, path or an explicit default port. An address that yields no origin
 * is skipped at construction and refused by allows().
 */
#include "http/return_origins.h"

#include <algorithm>
#include <cctype>

namespace vesk::backend {

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

ReturnOrigins::ReturnOrigins(const std::string& publicUrl,
                             const std::vector<std::string>& configured) {
    for (const auto& url : configured) {
        if (const auto origin = originOf(url)) {
            origins_.push_back(*origin);
        }
    }
    if (const auto own = originOf(publicUrl)) {
        origins_.push_back(*own);
    }
}

std::optional<std::string> ReturnOrigins::originOf(std::string_view url) {
    const auto separator = url.find("://");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const auto scheme = lowerCase(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const auto rest = url.substr(separator + 3);
    // Without a slash, question mark or hash, find_first_of gives npos and substr takes the whole
    // rest.
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    const bool plainHost =
        !authority.empty() && authority.find_first_of("@\\ \t\r\n<>\"%") == std::string_view::npos;
    if (!plainHost) {
        return std::nullopt;
    }
    auto host = lowerCase(authority);
    const std::string defaultPort = scheme == "http" ? ":80" : ":443";
    if (host.size() > defaultPort.size() &&
        host.compare(host.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0) {
        host.resize(host.size() - defaultPort.size());
    }
    return scheme + "://" + host;
}

bool ReturnOrigins::allows(std::string_view url) const {
    const auto origin = originOf(url);
    return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

}  // namespace vesk::backend
