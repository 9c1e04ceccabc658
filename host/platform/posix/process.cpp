#include "host/platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/platform/file_access.h"
#include "host/platform/posix/argument_vector.h"

namespace vesk::platform {

const char* const kLaunchCallName = "posix_spawn";

namespace {

constexpr auto kTermGrace = std::chrono::milliseconds(4000);
constexpr auto kKillWait = std::chrono::milliseconds(1000);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

struct ProcStat {
    char state = '?';
    uint64_t startTime = 0;
};

// State and start time from /proc/<id>/stat; none when the process is gone or there is no
// /proc.
std::optional<ProcStat> ReadProcStat(int64_t id) {
    std::optional<std::string> stat = ReadWholeFile("/proc/" + std::to_string(id) + "/stat");
    if (!stat)
        return std::nullopt;
    // The command name in parentheses may hold blanks and parentheses itself.
    size_t nameEnd = stat->rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(nameEnd + 1));
    ProcStat result;
    fields >> result.state;
    std::string skipped;
    for (int field = 4; field < 22; ++field)
        fields >> skipped;
    if (!(fields >> result.startTime))
        return std::nullopt;
    return result;
}

std::optional<std::vector<std::string>> ReadCommandLine(int64_t id) {
    std::optional<std::string> raw = ReadWholeFile("/proc/" + std::to_string(id) + "/cmdline");
    if (!raw)
        return std::nullopt;
    std::vector<std::string> words;
    size_t begin = 0;
    while (begin < raw->size()) {
        size_t end = raw->find('\0', begin);
        if (end == std::string::npos)
            end = raw->size();
        words.push_back(raw->substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

// Our own child is reaped by a waiter thread the moment it ends, so it never lingers as a
// zombie. The waiter first waits without reaping: until it takes the lock and reaps, the id
// cannot be reused, so a signal sent under the lock always reaches our child.
struct ChildWatch {
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
    int status = 0;
};

void WatchChild(pid_t pid, std::shared_ptr<ChildWatch> watch) {
    std::thread([pid, watch] {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == -1 &&
               errno == EINTR) {
        }
        std::lock_guard lock(watch->mutex);
        int status = 0;
        while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        watch->status = status;
        watch->hasEnded = true;
        watch->ended.notify_all();
    }).detach();
}

}  // namespace

struct Process::State {
    pid_t pid = 0;
    uint64_t startTime = 0;
    std::shared_ptr<ChildWatch> child;  // null for a process taken over

    // A taken-over process is alive while its id still names the same, unfinished process.
    bool AdoptedIsAlive() const {
        std::optional<ProcStat> stat = ReadProcStat(pid);
        return stat && stat->startTime == startTime && stat->state != 'Z' && stat->state != 'X';
    }

    // Sends `signal` unless the process has ended; true when it was sent.
    bool Signal(int signal) {
        if (child) {
            std::lock_guard lock(child->mutex);
            return !child->hasEnded && ::kill(pid, signal) == 0;
        }
        return AdoptedIsAlive() && ::kill(pid, signal) == 0;
    }
};

Process::Process(std::unique_ptr<State> state) : state_(std::move(state)) {}
Process::~Process() = default;

std::unique_ptr<Process> Process::Launch(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingFolder, uint32_t& errorNumber) {
    const ArgumentVector argv(program, arguments);

    // Spawned rather than forked: the caller may be a large process with many threads, whose
    // page tables a fork would copy first. The program starts with no input, in its folder,
    // with no descriptor of ours beyond the standard output and error, all signals let through
    // and handled the default way.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    ::sigfillset(&all);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.get(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        errorNumber = static_cast<uint32_t>(spawnError);
        return nullptr;
    }

    auto state = std::make_unique<State>();
    state->pid = pid;
    std::optional<ProcStat> stat = ReadProcStat(pid);
    state->startTime = stat ? stat->startTime : 0;
    state->child = std::make_shared<ChildWatch>();
    WatchChild(pid, state->child);
    errorNumber = 0;
    return std::unique_ptr<Process>(new Process(std::move(state)));
}

std::unique_ptr<Process> Process::Adopt(int64_t id, uint64_t startTime, const std::string& program,
                                        const std::vector<std::string>& arguments) {
    if (id <= 0)
        return nullptr;
    auto state = std::make_unique<State>();
    state->pid = static_cast<pid_t>(id);
    state->startTime = startTime;
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    if (!state->AdoptedIsAlive() || ReadCommandLine(id) != expected)
        return nullptr;
    return std::unique_ptr<Process>(new Process(std::move(state)));
}

int64_t Process::Id() const {
    return state_->pid;
}
uint64_t Process::StartTime() const {
    return state_->startTime;
}

bool Process::IsAlive() {
    return !WaitForExit(std::chrono::milliseconds(0));
}

std::optional<uint32_t> Process::ExitCode() {
    if (!state_->child)
        return std::nullopt;
    std::lock_guard lock(state_->child->mutex);
    if (!state_->child->hasEnded)
        return std::nullopt;
    int status = state_->child->status;
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return static_cast<uint32_t>(128 + WTERMSIG(status));  // as shells report it
    return std::nullopt;
}

bool Process::WaitForExit(std::chrono::milliseconds timeout) {
    if (state_->child) {
        std::unique_lock lock(state_->child->mutex);
        return state_->child->ended.wait_for(lock, timeout,
                                             [this] { return state_->child->hasEnded; });
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (state_->AdoptedIsAlive()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void Process::Terminate() {
    if (!state_->Signal(SIGTERM) || WaitForExit(kTermGrace))
        return;
    if (state_->Signal(SIGKILL))
        WaitForExit(kKillWait);
}

}  // namespace vesk::platform
