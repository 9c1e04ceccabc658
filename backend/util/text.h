#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

std::string trim(std::string_view text);
// A plausible e-mail address: something@domain.tld, no blanks.
bool looksLikeEmail(std::string_view text);

}  // namespace vesk::backend
