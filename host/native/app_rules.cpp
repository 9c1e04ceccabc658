/*
 * Adjusts split-tunnelling rules on a copy taken by value, so the caller's own rules stay as they
 * were.
 */
#include "host/native/app_rules.h"

#include "host/platform/debug_output.h"

namespace vesk::host {

AppRules NormalizeAppRules(AppRules rules, const std::string& selfExecutable) {
    bool routingMode = rules.mode == "allow" || rules.mode == "disallow" || rules.mode == "block";
    // Worked out before the rewrite below: an empty allow-list ends up with one entry, the host
    // itself, yet chosenByUser stays false for it.
    rules.chosenByUser = routingMode && !rules.applications.empty();
    if (rules.mode == "allow" && rules.applications.empty()) {
        rules.mode = "block";
        rules.applications.push_back(selfExecutable);
        platform::WriteDebugOutput(
            "[v2ray_channel] No selected apps in allow mode. Switched to block mode with self "
            "app excluded.\n");
    }
    return rules;
}

}  // namespace vesk::host
