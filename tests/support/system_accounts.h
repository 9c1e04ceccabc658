#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace vesk::testing {

// A system group made for one test (groupadd) under a name no other test uses; removed again
// when the object goes. Needs root.
class ThrowawayGroup {
public:
    explicit ThrowawayGroup(const std::string& role);
    ~ThrowawayGroup();
    ThrowawayGroup(const ThrowawayGroup&) = delete;
    ThrowawayGroup& operator=(const ThrowawayGroup&) = delete;

    const std::string& Name() const { return name_; }
    gid_t Gid() const { return gid_; }

private:
    std::string name_;
    gid_t gid_ = 0;
};

// A system user made for one test (useradd), with a group of its own and, when given, a
// member of `extraGroup`; no home, no login shell. Removed again when the object goes.
class ThrowawayUser {
public:
    explicit ThrowawayUser(const std::string& role, const ThrowawayGroup* extraGroup = nullptr);
    ~ThrowawayUser();
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    const std::string& Name() const { return name_; }
    uid_t Uid() const { return uid_; }
    gid_t Gid() const { return gid_; }
    // Its own group and the extra one.
    const std::vector<gid_t>& Groups() const { return groups_; }

private:
    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::vector<gid_t> groups_;
};

// This process acts as `user` (effective user and group ids and groups, for every thread)
// until the object goes; then it is root again. Real and saved ids stay root's, so that it
// can come back: the effective ids are what files and peer credentials see, and no
// capability is in effect meanwhile.
class ActingAs {
public:
    explicit ActingAs(const ThrowawayUser& user);
    ~ActingAs();
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
};

// Runs `check` in a child process that has become `user` for good (real, effective and saved
// ids, its groups, no capabilities); the child's exit status, which `check` answers. (The
// child first takes back root, which this process may be acting without.) Only system calls
// are safe in `check` while other threads run.
template <typename Check>
int AsUser(const ThrowawayUser& user, Check check) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::seteuid(0) != 0 || ::setgroups(user.Groups().size(), user.Groups().data()) != 0 ||
            ::setresgid(user.Gid(), user.Gid(), user.Gid()) != 0 ||
            ::setresuid(user.Uid(), user.Uid(), user.Uid()) != 0)
            ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The full path of a system program (useradd, setpriv, ...) wherever the system keeps it.
std::string SystemProgram(const std::string& name);

// The "Name:\tvalue" lines of /proc/<pid>/status; empty when the process is gone.
std::map<std::string, std::string> ProcessStatus(pid_t pid);

// Whether `pid` has ended (gone, or a zombie nobody has reaped yet).
bool ProcessEnded(pid_t pid);

}  // namespace vesk::testing
