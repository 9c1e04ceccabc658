/*
 * Starts a program with its standard input and output on pipes, then collects what it prints and
 * how it ends. Output is pulled only on request: fill() moves one chunk from the pipe into
 * buffered_, from which readLine() cuts lines and readRest() takes everything. A child that prints
 * more than the pipe holds therefore stalls until somebody reads. wait() collects the exit status
 * once and keeps it in status_, which signal() consults.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace vesk::testing {

namespace {

using Clock = std::chrono::steady_clock;

// For calls such as posix_spawn that return the error number itself instead of setting errno.
void check(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
    }
}

// A copy above the low numbers, so moving descriptors to 0..9 in the child never overwrites
// one that is still to be moved.
int highCopy(int fd) {
    // Example: for the moves 5 to 3 and 3 to 4, working on the originals would overwrite 3 before
    // it was copied to 4. The copies close on exec, while the numbers dup2 makes from them stay
    // open.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 100);
    if (copy < 0) {
        throw std::runtime_error("fcntl failed");
    }
    return copy;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    int outputPipe[2];
    int inputPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(inputPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::pair<int, int>> moves = {{highCopy(inputPipe[0]), 0},
                                              {highCopy(outputPipe[1]), 1}};
    for (const auto& [parentFd, childFd] : options.passDescriptors) {
        moves.emplace_back(highCopy(parentFd), childFd);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : moves) {
        posix_spawn_file_actions_adddup2(&actions, from, to);
    }
    // Actions run in the order added, so this wins over a passDescriptors entry for 2.
    if (options.quietStandardError) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so stopping it also stops whatever it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // 0 makes the child's pid its group id as well, which the kill(-pid_) in the destructor relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    // A signal mask survives exec: without this, a SIGTERM blocked in the test would stay blocked
    // in the child.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    // A variable given replaces the inherited one: with both, a program reads the first.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited(*entry);
        const std::string_view name = inherited.substr(0, inherited.find('='));
        const bool replaced =
            std::any_of(options.environment.begin(), options.environment.end(),
                        [name](const auto& given) { return given.first == name; });
        if (!replaced)
            environment.emplace_back(inherited);
    }
    for (const auto& [name, value] : options.environment) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of `environment`, so it must not grow from here on: that
    // could move them.
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // posix_spawn does not search PATH, so arguments[0] must be a path and `arguments` must not be
    // empty.
    const int result = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends must all be closed here, high copies included: while we hold a write end of
    // the output pipe, reading never meets end of file.
    for (const auto& [from, to] : moves) {
        close(from);
    }
    close(inputPipe[0]);
    close(outputPipe[1]);
    output_ = outputPipe[0];
    if (result != 0) {
        close(inputPipe[1]);
        check(result, "posix_spawn");
    }
    if (options.standardInput) {
        // Small texts only (a password): they fit in the pipe buffer.
        [[maybe_unused]] const auto written =
            ::write(inputPipe[1], options.standardInput->data(), options.standardInput->size());
    }
    // Gives the child end of file on its input, at once when no standardInput was set.
    close(inputPipe[1]);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        // The whole group: a browser leaves helper processes behind otherwise.
        ::kill(-pid_, SIGKILL);
        // Collects the killed child so that no zombie stays behind.
        wait(std::chrono::seconds(10));
    }
    if (output_ >= 0) {
        close(output_);
    }
}

// False stands for time run out, end of file and a read error alike; callers cannot tell them
// apart.
bool ChildProcess::fill(std::chrono::milliseconds limit) {
    pollfd entry{output_, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(limit.count())) <= 0) {
        return false;
    }
    char chunk[4096];
    const auto count = ::read(output_, chunk, sizeof chunk);
    if (count <= 0) {
        return false;
    }
    buffered_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
        // The buffer is searched first, so a line that has already arrived is returned even with a
        // limit of zero. A last line without an end of line is not returned; it stays for
        // readRest().
        const auto end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !fill(left)) {
            return std::nullopt;
        }
    }
}

std::string ChildProcess::readRest(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !fill(left)) {
            break;
        }
    }
    return std::exchange(buffered_, {});
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    // waitpid yields a child's status only once, so later calls answer from here.
    if (status_) {
        return status_;
    }
    const auto deadline = Clock::now() + limit;
    while (true) {
        int raw = 0;
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // Exit code 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status_;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::signal(int number) {
    // After the status is collected the system may give the pid to another process. Unlike the
    // destructor, this reaches the child alone and not its group.
    if (!status_) {
        ::kill(pid_, number);
    }
}

std::pair<int, std::string> ChildProcess::run(const Options& options,
                                              std::chrono::milliseconds limit) {
    ChildProcess child(options);
    // Reads before waiting, or a child with much output would block on a full pipe and never exit.
    // The limit applies to each step, so a limit of 30 seconds can take up to 60.
    std::string output = child.readRest(limit);
    const auto status = child.wait(limit);
    if (!status) {
        // Leaving by this exception destroys `child`, which kills the process group.
        throw std::runtime_error("child process did not finish in time: " + options.arguments[0]);
    }
    return {*status, output};
}

}  // namespace vesk::testing
