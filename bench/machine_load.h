#pragma once

#include <string>
#include <vector>

namespace vesk::bench {

// The machine's load from /proc, to print beside figures that depend on it.
class MachineLoad {
public:
    // Takes the counters now; `since` then tells what happened in between.
    MachineLoad();

    // "1.23 0.98 0.80": the load averages over 1, 5 and 15 minutes, now.
    static std::string averages();
    // Percent of the time cores `first` to `last` (inclusive) were busy since `earlier`.
    double busySince(const MachineLoad& earlier, int first, int last) const;
    // "0-5 41 %, 6 3 %, 7 2 %": busy percent since `earlier` of the cores before `measured`
    // together and of each measured core (those this process may run on).
    std::string summarySince(const MachineLoad& earlier) const;

private:
    struct Core {
        unsigned long long idle = 0;
        unsigned long long total = 0;
    };
    std::vector<Core> cores_;
};

// The cores this process may run on, e.g. {6, 7}.
std::vector<int> allowedCores();

}  // namespace vesk::bench
