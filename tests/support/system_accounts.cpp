/*
 * Makes throwaway groups and users with the system's account programs, lets the test process act
 * as such a user, and reads process state from /proc. Constructors run the add command and then
 * look up the numeric ids; destructors run the matching delete command. An extra group must exist
 * before the user that joins it. The account commands need root, so an ActingAs should end before
 * the accounts it relies on are removed.
 */
#include "tests/support/system_accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"

namespace vesk::testing {
namespace {

// Short enough for any system's limit on names; the process id keeps parallel tests apart.
std::string UniqueName(const std::string& role) {
    static std::atomic<int> counter{0};
    // The counter separates accounts made by one process: role "operator" in process 1234 gives
    // "vtoperat1234x0" first.
    return "vt" + role.substr(0, 6) + std::to_string(::getpid()) + "x" + std::to_string(counter++);
}

// Runs an account command; tests running at the same time hold the account files' lock now
// and then, so a failure is tried again for a while.
void RunAccountCommand(const std::vector<std::string>& arguments) {
    std::string output;
    for (int attempt = 0; attempt < 100; ++attempt) {
        ChildProcess::Options options;
        options.arguments = arguments;
        options.arguments[0] = SystemProgram(arguments[0]);
        options.quietStandardError = true;
        auto [status, text] = ChildProcess::run(options, std::chrono::seconds(30));
        if (status == 0)
            return;
        output = text;
        // The pauses grow from 100 ms to 1090 ms, about a minute in all. Every non-zero status is
        // retried, so a command that can never succeed takes that long to throw.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 10 * attempt));
    }
    throw std::runtime_error(arguments[0] + " " + arguments.back() + " failed: " + output);
}

}  // namespace

ThrowawayGroup::ThrowawayGroup(const std::string& role) : name_(UniqueName(role)) {
    RunAccountCommand({"groupadd", "--system", name_});
    // getgrnam answers with a pointer to shared static storage, so the id is copied out at once.
    group* entry = ::getgrnam(name_.c_str());
    if (!entry)
        throw std::runtime_error("group " + name_ + " was not made");
    gid_ = entry->gr_gid;
}

ThrowawayGroup::~ThrowawayGroup() {
    // An exception leaving a destructor would end the test program, so an account that cannot be
    // deleted is left behind.
    try {
        RunAccountCommand({"groupdel", name_});
    } catch (const std::exception&) {
    }
}

ThrowawayUser::ThrowawayUser(const std::string& role, const ThrowawayGroup* extraGroup)
    : name_(UniqueName(role)) {
    std::vector<std::string> command = {"useradd",          "--system",         "--user-group",
                                        "--no-create-home", "--home-dir",       "/nonexistent",
                                        "--shell",          "/usr/sbin/nologin"};
    if (extraGroup) {
        command.push_back("--groups");
        command.push_back(extraGroup->Name());
    }
    command.push_back(name_);
    RunAccountCommand(command);
    passwd* entry = ::getpwnam(name_.c_str());
    if (!entry)
        throw std::runtime_error("user " + name_ + " was not made");
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
    // The passwd entry names only the primary group, so the full list for setgroups is put
    // together here.
    groups_ = {gid_};
    if (extraGroup)
        groups_.push_back(extraGroup->Gid());
}

ThrowawayUser::~ThrowawayUser() {
    try {
        RunAccountCommand({"userdel", name_});
    } catch (const std::exception&) {
    }
}

ActingAs::ActingAs(const ThrowawayUser& user) {
    // The user id must change last: setting the groups and the group id needs the root privilege
    // that seteuid gives up.
    if (::setgroups(user.Groups().size(), user.Groups().data()) != 0 ||
        ::setegid(user.Gid()) != 0 || ::seteuid(user.Uid()) != 0)
        throw std::runtime_error("cannot act as " + user.Name());
}

ActingAs::~ActingAs() {
    // Here the user id comes back first, since the other two calls need root again. Going on with
    // the wrong ids would affect whatever runs next, hence the hard stop.
    if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(0, nullptr) != 0)
        std::terminate();
}

std::string SystemProgram(const std::string& name) {
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        if (::access((folder + name).c_str(), X_OK) == 0)
            return folder + name;
    }
    // Not found in these folders: the bare name is left for the caller to try.
    return name;
}

std::map<std::string, std::string> ProcessStatus(pid_t pid) {
    std::map<std::string, std::string> fields;
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // "State:\tS (sleeping)" gives "S (sleeping)"; a field with only blanks after the colon
        // gives "".
        size_t value = line.find_first_not_of(" \t", colon + 1);
        size_t end = line.find_last_not_of(" \t");
        fields[line.substr(0, colon)] =
            value == std::string::npos ? "" : line.substr(value, end + 1 - value);
    }
    return fields;
}

bool ProcessEnded(pid_t pid) {
    std::map<std::string, std::string> status = ProcessStatus(pid);
    return status.empty() || status["State"].rfind("Z", 0) == 0;
}

}  // namespace vesk::testing
