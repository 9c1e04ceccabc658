#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "service/helper_protocol.h"

namespace vesk::service {

struct CoreOptions {
    static constexpr char kConfigFileName[] = "config.json";

    std::string program;      // the tunnel core, where only root can write it
    std::string accountName;  // the system account it runs under
    std::string folder;       // holds its configuration; made here, root's, the account's group
    // How long a freshly launched core must stay up to count as started.
    std::chrono::milliseconds survivalWait{500};
    // How long a stopped core may take to end before it is killed.
    std::chrono::milliseconds stopWait{5000};
};

// Runs the tunnel core for one caller at a time: writes the configuration where only the
// core's account can read it, launches the core confined (LaunchConfinedCore), watches it and
// ends it again. Remembers whose core it is.
class CoreSupervisor {
public:
    explicit CoreSupervisor(CoreOptions options);
    ~CoreSupervisor();  // stops a running core

    CoreSupervisor(const CoreSupervisor&) = delete;
    CoreSupervisor& operator=(const CoreSupervisor&) = delete;

    // Removes a configuration an earlier run left behind.
    void RemoveLeftovers();

    // `configuration` is compact JSON text of an object (checked by the request parser).
    HelperReply Start(uid_t owner, const std::string& configuration);
    HelperReply Stop();
    // Whether the core runs; a core that ended is noticed (and logged) here.
    bool Running();
    // The caller the running core belongs to; none while no core runs.
    std::optional<uid_t> Owner();
    pid_t Pid() const { return pid_; }
    // Readable as soon as the running core has ended, so that a serving loop can notice a
    // core that ends on its own (Running() then takes it back); -1 while none runs.
    int EndWatch() const { return endWatch_; }

private:
    std::string ConfigPath() const;
    std::optional<std::string> WriteConfig(gid_t group, const std::string& configuration);
    // Takes back the core's leftovers once it has ended.
    void Ended(int status);

    CoreOptions options_;
    pid_t pid_ = -1;
    int endWatch_ = -1;
    uid_t owner_ = 0;
};

}  // namespace vesk::service
