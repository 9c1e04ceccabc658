/*
 * Trims texts and checks the rough shape of an e-mail address; only space, tab, carriage return
 * and newline count as blanks.
 */
#include "util/text.h"

namespace vesk::backend {

std::string trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    // An empty text or one of blanks alone ends here, so the second search below surely finds a
    // character.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool looksLikeEmail(std::string_view text) {
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 ||
        text.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        return false;
    }
    const auto domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    // The last dot needs text on both sides: "b.c" passes with the dot at 1 and 2 < 3, while ".c"
    // and "b." fail.
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

}  // namespace vesk::backend
