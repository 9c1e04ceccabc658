#pragma once

#include <string>
#include <vector>

namespace vesk::host {

// Split-tunnelling rules: a mode ("allow", "disallow"/"block", anything else for none) and the
// executables it names.
struct AppRules {
    std::string mode;
    std::vector<std::string> applications;
};

// An allow-list without entries would send nothing through the tunnel; it becomes a block-list
// holding only `selfExecutable`, so everything but this host goes through the tunnel. Any
// other rules are kept as they are.
AppRules NormalizeAppRules(AppRules rules, const std::string& selfExecutable);

}  // namespace vesk::host
