#include "host/platform/elevated_relaunch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/platform/paths.h"

extern char** environ;

namespace vesk::platform {
namespace {

// What a desktop program needs to open its window and reach the user's session bus.
constexpr const char* kDisplayVariables[] = {
    "DISPLAY",         "WAYLAND_DISPLAY",          "XAUTHORITY",
    "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE",
};

bool isKept(const std::string& assignment) {
    if (assignment.rfind("VESK_", 0) == 0)
        return true;
    for (const char* name : kDisplayVariables) {
        const size_t length = std::strlen(name);
        if (assignment.compare(0, length, name) == 0 && assignment.size() > length &&
            assignment[length] == '=')
            return true;
    }
    return false;
}

// "NAME=value" for every kept variable of this process. The X server's cookie is where X
// clients look for it by default when XAUTHORITY is not set: in the user's home, which root's
// environment no longer names.
std::vector<std::string> keptEnvironment() {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry; ++entry) {
        if (isKept(*entry))
            kept.emplace_back(*entry);
    }
    const char* home = std::getenv("HOME");
    if (std::getenv("DISPLAY") && !std::getenv("XAUTHORITY") && home) {
        const std::string cookie = std::string(home) + "/.Xauthority";
        if (::access(cookie.c_str(), R_OK) == 0)
            kept.push_back("XAUTHORITY=" + cookie);
    }
    return kept;
}

int exitStatusOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int RelaunchElevated(int argc, char** argv) {
    const std::string program = ExecutablePath();
    if (program.empty()) {
        std::fprintf(stderr, "vesk_vpn: cannot find the program's own file to run it as root\n");
        return 1;
    }
    // pkexec keeps no environment; env sets the kept variables again inside it.
    std::vector<std::string> words = {"pkexec", "/usr/bin/env"};
    for (std::string& assignment : keptEnvironment())
        words.push_back(std::move(assignment));
    words.push_back(program);
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);

    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    pid_t child = 0;
    const int error = ::posix_spawnp(&child, "pkexec", nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        std::fprintf(stderr,
                     "vesk_vpn: needs root rights to manage the tunnel, and pkexec could not be "
                     "started to ask for them (%s). Start it as root, or install polkit "
                     "(pkexec).\n",
                     std::strerror(error));
        return 1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) == -1) {
        if (errno != EINTR)
            return 1;
    }
    return exitStatusOf(status);
}

}  // namespace vesk::platform
