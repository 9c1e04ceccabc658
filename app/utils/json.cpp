/*
 * Parses JSON text with a parser callback that throws as soon as one container too many opens.
 */
#include "app/utils/json.h"

#include <string>

namespace vesk {

Json parseBoundedJson(std::string_view text) {
    // `depth` counts the containers around the one being opened.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The outermost container has depth 0, so with a limit of 64 the 64th level opens at depth
        // 63 and passes, while the 65th opens at 64 and throws.
        if (opens && depth >= kMaxJsonDepth) {
            throw Json::parse_error::create(101, 0,
                                            "syntax error: arrays and objects nested deeper than " +
                                                std::to_string(kMaxJsonDepth) + " levels",
                                            nullptr);
        }
        return true;
    };
    return Json::parse(text, limitDepth);
}

}  // namespace vesk
