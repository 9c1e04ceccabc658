#include "service/core_launch.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <signal.h>
#include <sys/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "host/platform/posix/argument_vector.h"

namespace vesk::service {
namespace {

// What the child reports through its pipe when a step fails: the step and errno.
struct ChildFailure {
    int step;
    int error;
};

constexpr const char* kStepNames[] = {
    "signal mask",
    "session",
    "standard input",
    "bounding set",
    "groups",
    "group id",
    "keeping capabilities",
    "user id",
    "capabilities",
    "ambient capability",
    "no new privileges",
    "parent-death signal",
    "working folder",
    "exec",
};

constexpr int kExecStep = std::size(kStepNames) - 1;

// Why the kernel would not run `program` (the exec's `error`), in words that say what to do.
std::string ExecRefusal(const std::string& program, int error) {
    // Capabilities on the file that the core is not given make the kernel refuse the exec:
    // the launch grants CAP_NET_ADMIN alone and allows nothing more to be gained.
    if (cap_t onFile = cap_get_file(program.c_str())) {
        char* text = cap_to_text(onFile, nullptr);
        std::string capabilities = text ? text : "?";
        cap_free(text);
        cap_free(onFile);
        return "the tunnel core " + program + " carries file capabilities (" + capabilities +
               ") that the service does not grant, so it cannot start; remove them with "
               "\"setcap -r " +
               program + "\" (the service gives the core what it needs)";
    }
    if (error == ENOEXEC)
        return "the tunnel core " + program + " is no program this machine can run";
    return "the tunnel core " + program + " cannot be run: " + std::strerror(error);
}

[[noreturn]] void FailChild(int pipe, int step) {
    ChildFailure failure{step, errno};
    [[maybe_unused]] ssize_t written = ::write(pipe, &failure, sizeof failure);
    ::_exit(127);
}

// Runs in the child, between fork and exec; the service is single-threaded, so the calls
// below are safe here.
[[noreturn]] void BecomeCore(const CoreAccount& account, const char* program, char* const* argv,
                             const char* workingFolder, int pipe, pid_t service) {
    int step = 0;
    sigset_t none;
    sigemptyset(&none);
    // The service blocks its stop signals; the core must get them.
    if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0)
        FailChild(pipe, step);
    ++step;
    if (::setsid() < 0)
        FailChild(pipe, step);
    ++step;
    int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0)
        FailChild(pipe, step);
    ++step;
    // Nothing the core could regain: only CAP_NET_ADMIN stays in the bounding set.
    for (cap_value_t cap = 0; cap < static_cast<cap_value_t>(cap_max_bits()); ++cap) {
        if (cap != CAP_NET_ADMIN && CAP_IS_SUPPORTED(cap) && cap_drop_bound(cap) != 0)
            FailChild(pipe, step);
    }
    ++step;
    gid_t group = account.gid;
    if (::setgroups(1, &group) != 0)
        FailChild(pipe, step);
    ++step;
    if (::setresgid(group, group, group) != 0)
        FailChild(pipe, step);
    ++step;
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0)
        FailChild(pipe, step);
    ++step;
    if (::setresuid(account.uid, account.uid, account.uid) != 0)
        FailChild(pipe, step);
    ++step;
    cap_t capabilities = cap_from_text("cap_net_admin=pie");
    if (!capabilities || cap_set_proc(capabilities) != 0)
        FailChild(pipe, step);
    cap_free(capabilities);
    ++step;
    // Ambient: kept across exec without file capabilities on the program.
    if (cap_reset_ambient() != 0 || cap_set_ambient(CAP_NET_ADMIN, CAP_SET) != 0)
        FailChild(pipe, step);
    ++step;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        FailChild(pipe, step);
    ++step;
    // Set after the change of user, which clears it; a service already gone ends us here.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || ::getppid() != service)
        FailChild(pipe, step);
    ++step;
    if (::chdir(workingFolder) != 0)
        FailChild(pipe, step);
    ++step;
    // Only the standard streams and the report pipe (closed by the exec) go along.
    ::syscall(SYS_close_range, 3u, static_cast<unsigned>(pipe) - 1u, 0u);
    ::syscall(SYS_close_range, static_cast<unsigned>(pipe) + 1u, ~0u, 0u);
    ::execv(program, argv);
    FailChild(pipe, step);
}

}  // namespace

namespace {

// The account of a looked-up password entry, unless it is root's.
template <typename Lookup>
std::optional<CoreAccount> AccountOf(Lookup lookup) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0 || !found || found->pw_uid == 0 ||
        found->pw_gid == 0)
        return std::nullopt;
    return CoreAccount{found->pw_uid, found->pw_gid};
}

}  // namespace

std::optional<CoreAccount> CoreAccount::Find(const std::string& name) {
    return AccountOf([&name](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwnam_r(name.c_str(), entry, buffer, size, found);
    });
}

std::optional<CoreAccount> CoreAccount::OfUser(uid_t uid) {
    return AccountOf([uid](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwuid_r(uid, entry, buffer, size, found);
    });
}

pid_t LaunchConfinedCore(const CoreAccount& account, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::string& workingFolder, std::string& error) {
    const platform::ArgumentVector argv(program, arguments);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    pid_t service = ::getpid();
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        BecomeCore(account, program.c_str(), argv.get(), workingFolder.c_str(), report[1], service);
    }
    ::close(report[1]);
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        return -1;
    }
    // Nothing to read: the exec went through and closed the pipe.
    ChildFailure failure{};
    ssize_t received;
    do {
        received = ::read(report[0], &failure, sizeof failure);
    } while (received < 0 && errno == EINTR);
    ::close(report[0]);
    if (received == static_cast<ssize_t>(sizeof failure)) {
        int status = 0;
        ::waitpid(child, &status, 0);
        error = failure.step == kExecStep
                    ? ExecRefusal(program, failure.error)
                    : std::string("cannot start the tunnel core (") + kStepNames[failure.step] +
                          "): " + std::strerror(failure.error);
        return -1;
    }
    return child;
}

}  // namespace vesk::service
