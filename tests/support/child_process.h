#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk::testing {

// A child process started by a test: optional text on its standard input, its standard output
// readable line by line with a time limit, extra descriptors handed down at fixed numbers.
// Stopped (SIGKILL to its process group) when the object goes away.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;  // [0] is the program path
        // Added to ours; a name given here replaces ours.
        std::vector<std::pair<std::string, std::string>> environment;
        std::optional<std::string> standardInput;
        // Parent descriptor -> the number it gets in the child (e.g. 3 and 4).
        std::vector<std::pair<int, int>> passDescriptors;
        bool quietStandardError = false;
    };

    explicit ChildProcess(const Options& options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // One line of standard output without its end of line; none at end of file or when the
    // time limit passes first.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);
    // The rest of standard output until the child closes it (bounded by `limit`).
    std::string readRest(std::chrono::milliseconds limit);
    // The exit status (or 128 + signal); none when the child is still running after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit);
    void signal(int number);
    pid_t pid() const { return pid_; }

    // Runs a program to its end and answers its exit status and standard output.
    static std::pair<int, std::string> run(const Options& options, std::chrono::milliseconds limit);

private:
    bool fill(std::chrono::milliseconds limit);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

}  // namespace vesk::testing
