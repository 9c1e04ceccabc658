#pragma once

#include <string>
#include <vector>

namespace vesk::host {

// Split-tunnelling rules: a mode ("allow", "disallow"/"block", anything else for none) and the
// executables it names.
struct AppRules {
    std::string mode;
    std::vector<std::string> applications;
    // Whether the rules route programs the user chose (not only this host's own executable):
    // then the core must be able to see the user's programs (on Linux it runs as the user).
    bool chosenByUser = false;
};

// An allow-list without entries would send nothing through the tunnel; it becomes a block-list
// holding only `selfExecutable`, so everything but this host goes through the tunnel. Any
// other rules are kept as they are. Sets chosenByUser: whether the rules as given name
// programs in a mode that routes them.
AppRules NormalizeAppRules(AppRules rules, const std::string& selfExecutable);

}  // namespace vesk::host
