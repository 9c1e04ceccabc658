// The host's console output, seen from the console it is started from. The probe is started
// without a console of its own (DETACHED_PROCESS), as Windows starts a GUI program. This test
// needs a console itself: under wine CTest runs it on a pseudo-terminal, which wine turns into
// one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "host/platform/windows/console_output.h"
#include "host/platform/windows/wide_text.h"
#include "tests/support/temp_folder.h"

namespace vesk::platform {
namespace {

constexpr int kParentConsoleOnScreen = 10 * static_cast<int>(ConsoleOutput::ParentConsole) + 1;
constexpr int kParentConsoleRedirected = 10 * static_cast<int>(ConsoleOutput::ParentConsole);
constexpr int kNoConsole = 10 * static_cast<int>(ConsoleOutput::None);
constexpr int kNewConsoleOnScreen = 10 * static_cast<int>(ConsoleOutput::NewConsole) + 1;

// Runs the probe with `arguments`, its standard output and error in `outputFile` when one is
// given; its exit code.
int runProbe(const std::string& arguments, const std::string& outputFile = {}) {
    std::wstring command = L"\"" + Widen(JoinPath(ExecutableFolder(), "vesk_console_probe.exe")) +
                           L"\" " + Widen(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        output = ::CreateFileW(Widen(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                               &inheritable, CREATE_ALWAYS, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, !outputFile.empty(),
                         DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
    if (output != INVALID_HANDLE_VALUE)
        ::CloseHandle(output);
    if (!started)
        return -1;
    ::WaitForSingleObject(process.hProcess, 60'000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// Everything the console shows now.
std::string consoleText() {
    HANDLE screen =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::wstring text;
    if (::GetConsoleScreenBufferInfo(screen, &info)) {
        text.resize(static_cast<size_t>(info.dwSize.X) * info.dwSize.Y);
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), {0, 0},
                                      &read);
        text.resize(read);
    }
    ::CloseHandle(screen);
    return Narrow(text);
}

class ConsoleOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows makes a console for a test started without one; wine's is only usable on a
        // terminal.
        if (consoleText().empty())
            ::AllocConsole();
        ASSERT_FALSE(consoleText().empty())
            << "run this test on a console (under wine: on a pseudo-terminal)";
    }
};

TEST_F(ConsoleOutputTest, StartedFromAConsoleWritesEveryStreamThere) {
    EXPECT_EQ(runProbe("attach shell-marker"), kParentConsoleOnScreen);
    const std::string screen = consoleText();
    for (const char* line :
         {"shell-marker-out", "shell-marker-err", "shell-marker-cout", "shell-marker-cerr"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << " not in:\n" << screen;
}

TEST_F(ConsoleOutputTest, StreamsTheStarterRedirectedStayThere) {
    testing::TempFolder folder("vesk-console");
    const std::string file = folder.Path("output.txt");
    EXPECT_EQ(runProbe("attach file-marker", file), kParentConsoleRedirected);
    const std::string written = ReadWholeFile(file).value_or("");
    for (const char* line :
         {"file-marker-out", "file-marker-err", "file-marker-cout", "file-marker-cerr"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " not in:\n" << written;
    EXPECT_EQ(consoleText().find("file-marker"), std::string::npos);
}

TEST_F(ConsoleOutputTest, StartedFromTheDesktopMakesNoConsole) {
    EXPECT_EQ(runProbe("from-desktop desktop-marker"), kNoConsole);
    EXPECT_EQ(consoleText().find("desktop-marker"), std::string::npos);
}

TEST_F(ConsoleOutputTest, UnderADebuggerWithoutConsoleMakesOne) {
    EXPECT_EQ(runProbe("from-debugger debugger-marker"), kNewConsoleOnScreen);
}

}  // namespace
}  // namespace vesk::platform
