#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk::platform {

// The system call named in launch failures ("CreateProcessW" on Windows).
extern const char* const kLaunchCallName;

// A program this host started, or one an earlier run of the host started and this one took
// over. Destroying the object releases it; the process itself keeps running.
class Process {
public:
    // Starts `program` with `arguments` in `workingFolder`: no console window, no inherited
    // handles, standard input empty. Null, with the system's error number, when it cannot start.
    static std::unique_ptr<Process> Launch(const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           const std::string& workingFolder, uint32_t& errorNumber);

    // Takes over process `id` when it still is the one that began at `startTime` and runs
    // `program` (on Linux also with exactly `arguments`); null otherwise.
    static std::unique_ptr<Process> Adopt(int64_t id, uint64_t startTime,
                                          const std::string& program,
                                          const std::vector<std::string>& arguments);

    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int64_t Id() const;
    // When the process began, in the system's own units; with the id it names one process
    // even after the id is reused.
    uint64_t StartTime() const;

    bool IsAlive();
    // The exit code once the process has ended; unknown for a taken-over process on POSIX.
    std::optional<uint32_t> ExitCode();
    // True when the process ended within `timeout`.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the process and waits at most 5 s for it. On POSIX it is asked to stop (SIGTERM)
    // and killed (SIGKILL) when it has not stopped within 4 s.
    void Terminate();

    struct State;

private:
    explicit Process(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace vesk::platform
