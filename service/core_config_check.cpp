/*
 * Looks through a core configuration and answers the first reason to refuse it, or nothing when it
 * passes. Inbounds are checked first, then the API section, then marks in every top-level member
 * but the outbounds.
 */
#include "service/core_config_check.h"

namespace vesk::service {
namespace {

using nlohmann::json;

// Whether a "mark" is set anywhere in `value`.
bool HoldsMark(const json& value) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            // The key alone counts, whatever its value, at any depth of objects and lists.
            if (key == "mark" || HoldsMark(member))
                return true;
        }
    } else if (value.is_array()) {
        for (const json& element : value) {
            if (HoldsMark(element))
                return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> CoreConfigRefusal(const json& configuration) {
    const auto inbounds = configuration.find("inbounds");
    if (inbounds != configuration.end() && !inbounds->is_array())
        return "the core configuration's inbounds are not a list";
    if (inbounds != configuration.end()) {
        for (const json& inbound : *inbounds) {
            // An entry that is no object gets end() as well, so it is refused like one without a
            // protocol.
            const auto protocol = inbound.is_object() ? inbound.find("protocol") : inbound.end();
            if (protocol == inbound.end() || *protocol != "tun")
                return "the core configuration has an inbound other than the tunnel device: " +
                       (protocol == inbound.end() ? std::string("(no protocol)")
                                                  : protocol->dump());
        }
    }
    const auto api = configuration.find("api");
    if (api != configuration.end() && api->is_object() && api->contains("listen"))
        return "the core configuration opens an API listener";
    for (const auto& [key, member] : configuration.items()) {
        // A mark under "routing", say, is refused and that key named, while one nested in
        // "outbounds" passes.
        if (key != "outbounds" && HoldsMark(member))
            return "the core configuration sets a mark outside its outbounds (in " + key + ")";
    }
    return std::nullopt;
}

}  // namespace vesk::service
