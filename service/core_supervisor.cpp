#include "service/core_supervisor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "service/core_launch.h"
#include "service/core_location.h"
#include "service/service_log.h"

namespace vesk::service {
namespace {

using Clock = std::chrono::steady_clock;

std::string Describe(int status) {
    if (WIFEXITED(status))
        return "code " + std::to_string(WEXITSTATUS(status));
    return "signal " + std::to_string(WTERMSIG(status));
}

std::string FolderOf(const std::string& path) {
    size_t cut = path.rfind('/');
    return cut == std::string::npos || cut == 0 ? std::string("/") : path.substr(0, cut);
}

// Polls the child until it ends or `limit` passes; its wait status when it ended.
std::optional<int> WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return 0;  // not our child any more: nothing left to wait for
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

CoreSupervisor::CoreSupervisor(CoreOptions options) : options_(std::move(options)) {}

CoreSupervisor::~CoreSupervisor() {
    Stop();
}

void CoreSupervisor::RemoveLeftovers() {
    if (::unlink(ConfigPath().c_str()) == 0)
        LogLine("removed the tunnel core configuration an earlier run left");
}

HelperReply CoreSupervisor::Start(uid_t owner, const std::string& configuration, bool asOwner) {
    if (Running())
        return {kCoreAlreadyRunning, "the tunnel core is already running", true, owner_ == owner};
    asOwner = asOwner && owner != 0;
    std::optional<CoreAccount> account =
        asOwner ? CoreAccount::OfUser(owner) : CoreAccount::Find(options_.accountName);
    if (!account) {
        std::string name = asOwner ? "uid " + std::to_string(owner) : options_.accountName;
        LogLine("no account " + name + " for the tunnel core");
        return {kCoreFailed, "the tunnel core's account " + name + " is missing"};
    }
    if (auto problem = UnsafeCoreLocation(options_.program)) {
        LogLine("refusing to run the tunnel core: " + problem->reason);
        if (problem->notInstalled)
            return {kCoreFailed, "the tunnel core is not installed"};
        return {kCoreFailed, "the tunnel core is not installed where only root can write it"};
    }
    if (auto error = WriteConfig(*account, asOwner, configuration)) {
        LogLine("cannot write the tunnel core configuration: " + *error);
        return {kCoreFailed, "cannot write the tunnel core configuration"};
    }

    std::string error;
    pid_t pid = LaunchConfinedCore(*account, options_.program, {"run", "-config", ConfigPath()},
                                   FolderOf(options_.program), error);
    if (pid < 0) {
        LogLine(error);
        ::unlink(ConfigPath().c_str());
        return {kCoreFailed, error};
    }
    pid_ = pid;
    owner_ = owner;
    endWatch_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (endWatch_ < 0)
        LogLine(std::string("pidfd_open: ") + std::strerror(errno) +
                "; an end of the core is noticed at the next request");
    LogLine("tunnel core started, pid " + std::to_string(pid) + ", for uid " +
            std::to_string(owner) + (asOwner ? ", as that user" : ""));

    std::optional<int> early = WaitForEnd(pid, options_.survivalWait);
    if (!early)
        return {kDone, "tunnel core started", true, true};
    Ended(*early);
    HelperReply reply{kCoreFailed, "the tunnel core exited immediately, " + Describe(*early), false,
                      false};
    if (WIFEXITED(*early))
        reply.coreExitCode = WEXITSTATUS(*early);
    return reply;
}

HelperReply CoreSupervisor::Stop() {
    if (!Running())
        return {kNothingStarted, "no tunnel core runs", false, false};
    ::kill(pid_, SIGTERM);
    std::optional<int> status = WaitForEnd(pid_, options_.stopWait);
    if (!status) {
        LogLine("the tunnel core did not end in time; killing it");
        ::kill(pid_, SIGKILL);
        status = WaitForEnd(pid_, std::chrono::seconds(30)).value_or(0);
    }
    Ended(*status);
    return {kDone, "tunnel core stopped", false, false};
}

bool CoreSupervisor::Running() {
    if (pid_ < 0)
        return false;
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0)
        return true;
    Ended(done == pid_ ? status : 0);
    return false;
}

std::optional<uid_t> CoreSupervisor::Owner() {
    if (!Running())
        return std::nullopt;
    return owner_;
}

std::string CoreSupervisor::ConfigPath() const {
    return options_.folder + "/" + CoreOptions::kConfigFileName;
}

std::optional<std::string> CoreSupervisor::WriteConfig(const CoreAccount& runner, bool asOwner,
                                                       const std::string& configuration) {
    // The folder is root's and the runner's group's only, the file the runner's to read and
    // nobody else's: no other user can read the configuration (it holds the account's tunnel
    // credentials).
    const gid_t group = runner.gid;
    const uid_t fileOwner = asOwner ? runner.uid : 0;
    const mode_t fileMode = asOwner ? 0600 : 0640;
    if (::mkdir(options_.folder.c_str(), 0750) != 0 && errno != EEXIST)
        return options_.folder + ": " + std::strerror(errno);
    int folder = ::open(options_.folder.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 || ::fchown(folder, 0, group) != 0 || ::fchmod(folder, 0750) != 0) {
        std::string error = options_.folder + ": " + std::strerror(errno);
        if (folder >= 0)
            ::close(folder);
        return error;
    }
    std::string temporary = std::string(CoreOptions::kConfigFileName) + ".new";
    ::unlinkat(folder, temporary.c_str(), 0);
    int file = ::openat(folder, temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written =
        file >= 0 && ::fchown(file, fileOwner, group) == 0 && ::fchmod(file, fileMode) == 0;
    for (size_t done = 0; written && done < configuration.size();) {
        ssize_t part = ::write(file, configuration.data() + done, configuration.size() - done);
        if (part < 0 && errno == EINTR)
            continue;
        written = part > 0;
        done += written ? static_cast<size_t>(part) : 0;
    }
    std::string error = std::strerror(errno);
    if (file >= 0)
        ::close(file);
    written =
        written && ::renameat(folder, temporary.c_str(), folder, CoreOptions::kConfigFileName) == 0;
    ::close(folder);
    if (!written)
        return ConfigPath() + ": " + error;
    return std::nullopt;
}

void CoreSupervisor::Ended(int status) {
    LogLine("tunnel core (pid " + std::to_string(pid_) + ") ended, " + Describe(status));
    pid_ = -1;
    if (endWatch_ >= 0)
        ::close(endWatch_);
    endWatch_ = -1;
    ::unlink(ConfigPath().c_str());
}

}  // namespace vesk::service
