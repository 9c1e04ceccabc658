/*
 * Reads the kernel's per-core time counters, which only mean something as a difference: one object
 * is taken before the work and another after it, and the later one is asked with the earlier as
 * argument. The summary splits the cores at the first one this process may run on, so load from
 * elsewhere shows apart from the measured cores.
 */
#include "bench/machine_load.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vesk::bench {

MachineLoad::MachineLoad() {
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);) {
        // "cpuN user nice system idle iowait irq softirq steal ..."
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(line.find(' ')));
        Core core;
        unsigned long long value = 0;
        // Stops after the eighth field, steal: the guest times that may follow are already
        // contained in user and nice and would count twice.
        for (int field = 0; fields >> value && field < 8; ++field) {
            core.total += value;
            // Waiting for I/O counts as idle too, since the core runs nothing then.
            if (field == 3 || field == 4)
                core.idle += value;
        }
        cores_.push_back(core);
    }
}

std::string MachineLoad::averages() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double MachineLoad::busySince(const MachineLoad& earlier, int first, int last) const {
    unsigned long long idle = 0;
    unsigned long long total = 0;
    for (int core = first;
         core <= last && core < int(cores_.size()) && core < int(earlier.cores_.size()); ++core) {
        idle += cores_[core].idle - earlier.cores_[core].idle;
        total += cores_[core].total - earlier.cores_[core].total;
    }
    // No elapsed ticks, or an empty range, gives 0 instead of a division by zero. With 300 ticks
    // passed and 225 of them idle the result is 25.
    return total == 0 ? 0 : 100.0 * double(total - idle) / double(total);
}

std::string MachineLoad::summarySince(const MachineLoad& earlier) const {
    const std::vector<int> measured = allowedCores();
    // With cores {6, 7} allowed, 0-5 are summed as one group and 6 and 7 follow singly. With no
    // list, all cores form the group.
    const int firstMeasured = measured.empty() ? int(cores_.size()) : measured.front();
    char text[64];
    std::string summary;
    if (firstMeasured > 0) {
        std::snprintf(text, sizeof(text), "cores 0-%d %.0f %%", firstMeasured - 1,
                      busySince(earlier, 0, firstMeasured - 1));
        summary = text;
    }
    for (int core : measured) {
        std::snprintf(text, sizeof(text), "%score %d %.0f %%", summary.empty() ? "" : ", ", core,
                      busySince(earlier, core, core));
        summary += text;
    }
    return summary;
}

std::vector<int> allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set))
            cores.push_back(core);
    }
    return cores;
}

}  // namespace vesk::bench
