#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::backend {

// Where a finished or abandoned checkout may send the browser: only to the origins the
// operator names and the backend's own, so the backend's address cannot be used to bounce a
// user to any page someone chooses.
class ReturnOrigins {
public:
    ReturnOrigins(const std::string& publicUrl, const std::vector<std::string>& configured);

    bool allows(std::string_view url) const;
    // "scheme://host[:port]" in lower case, the scheme's default port left out; none for an
    // address that is not plain http(s) with a host (user info, backslashes, blanks).
    static std::optional<std::string> originOf(std::string_view url);

private:
    std::vector<std::string> origins_;
};

}  // namespace vesk::backend
