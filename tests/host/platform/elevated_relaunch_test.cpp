// The POSIX relaunch through pkexec, with a stand-in pkexec on the PATH. (The Windows relaunch
// asks for the system's elevation prompt and is only compiled.)
#ifndef _WIN32

#include "host/platform/elevated_relaunch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "tests/support/temp_folder.h"

namespace vesk::platform {
namespace {

using testing::TempFolder;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    // A nullopt marks a variable that did not exist before, so it is unset again instead of being
    // left behind as an empty string.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Passing null removes the variable. The old value is copied into a std::string first, because
    // setenv may invalidate the pointer that getenv returned.
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

class ElevatedRelaunch : public ::testing::Test {
protected:
    // A pkexec that writes each argument on a line of its own and exits with `status`.
    void installStandinPkexec(int status) {
        const std::string script = folder_.Path("pkexec");
        // The quoted "$@" keeps an argument with a space whole, so `two words` gives one line and
        // not two. The chmod that follows is needed because a file without an execute bit cannot
        // be run as a command.
        ASSERT_TRUE(WriteWholeFile(script,
                                   "#!/bin/sh\nfor word in \"$@\"; do echo \"$word\"; "
                                   "done > \"" +
                                       folder_.Path("seen") + "\"\nexit " + std::to_string(status) +
                                       "\n"));
        ::chmod(script.c_str(), 0755);
    }
    // If the script never ran there is no file, and the result is an empty list, not an error.
    std::vector<std::string> seen() const {
        return lines(ReadWholeFile(folder_.Path("seen")).value_or(""));
    }

    // Declared before environment_, so it is destroyed after it: PATH stops naming the folder
    // before the folder goes away.
    TempFolder folder_{"vesk-relaunch"};
    ScopedEnvironment environment_;
};

TEST_F(ElevatedRelaunch, RunsTheProgramThroughPkexecKeepingTheDisplayAndAnswersItsStatus) {
    installStandinPkexec(7);
    environment_.set("PATH", (folder_.Path() + ":/usr/bin:/bin").c_str());
    environment_.set("DISPLAY", ":5");
    environment_.set("XAUTHORITY", "/home/ann/.Xauthority");
    // Absent on purpose: the loop at the end checks that an unset variable yields no assignment at
    // all, not even an empty one.
    environment_.set("WAYLAND_DISPLAY", nullptr);
    environment_.set("VESK_API_BASE_URL", "http://127.0.0.1:9");
    environment_.set("SECRET_OF_THE_USER", "not passed on");

    const char* argv[] = {"vesk_vpn", "--one", "two words", nullptr};
    // 7 differs from the 1 that the test below expects when pkexec is missing, so it can only come
    // from the script's exit line. The argument count of 3 leaves out the closing null.
    EXPECT_EQ(RelaunchElevated(3, const_cast<char**>(argv)), 7);

    const std::vector<std::string> words = seen();
    // One word for env and three for the command are the least that the iterator arithmetic below
    // needs; with fewer, `end() - 3` or the middle range would be invalid.
    ASSERT_GE(words.size(), 4u);
    EXPECT_EQ(words.front(), "/usr/bin/env");
    // The program is expected under its full path, not under the argv[0] that was passed in.
    const std::vector<std::string> tail(words.end() - 3, words.end());
    EXPECT_EQ(tail, (std::vector<std::string>{ExecutablePath(), "--one", "two words"}));
    // What lies between env and the program are NAME=value words, which env puts into the
    // environment of the program it starts.
    const std::vector<std::string> assignments(words.begin() + 1, words.end() - 3);
    for (const char* expected :
         {"DISPLAY=:5", "XAUTHORITY=/home/ann/.Xauthority", "VESK_API_BASE_URL=http://127.0.0.1:9"})
        EXPECT_NE(std::find(assignments.begin(), assignments.end(), expected), assignments.end())
            << expected;
    // `rfind(text, 0)` can match only at position 0, so it tests for a prefix. The secret's name
    // is looked for anywhere in the word.
    for (const std::string& assignment : assignments) {
        EXPECT_EQ(assignment.find("SECRET_OF_THE_USER"), std::string::npos);
        EXPECT_NE(assignment.rfind("WAYLAND_DISPLAY", 0), 0u);
        EXPECT_NE(assignment.rfind("PATH=", 0), 0u);
    }
}

TEST_F(ElevatedRelaunch, WithoutPkexecSaysWhyAndAnswersOne) {
    environment_.set("PATH", folder_.Path().c_str());

    ::testing::internal::CaptureStderr();
    const char* argv[] = {"vesk_vpn", nullptr};
    const int status = RelaunchElevated(1, const_cast<char**>(argv));
    const std::string message = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    EXPECT_NE(message.find("pkexec"), std::string::npos) << message;
    EXPECT_NE(message.find("root"), std::string::npos) << message;
}

}  // namespace
}  // namespace vesk::platform

#endif
