#include "host/platform/process.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/native/runtime_config.h"
#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "tests/support/sample_tunnel_config.h"
#include "tests/support/standins.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace vesk::platform {
namespace {

using testing::TempFolder;

// A stand-in core in its own folder, with a runtime configuration that steers it.
class ProcessTest : public ::testing::Test {
protected:
    // `standin` carries the behaviour wanted, such as an exit code; by default it is null. A
    // failed launch is recorded with its error number and gives null, so callers assert on the
    // result before using it.
    std::unique_ptr<Process> LaunchCore(const nlohmann::json& standin = nullptr) {
        WriteWholeFile(configPath_,
                       host::BuildRuntimeConfig(testing::SampleTunnelConfig(standin), "block", {}));
        uint32_t error = 0;
        auto process =
            Process::Launch(core_, {"run", "-config", configPath_}, folder_.Path(), error);
        EXPECT_TRUE(process) << "error " << error;
        return process;
    }

    nlohmann::json Seen() const { return testing::StandinCoreReport(folder_.Path()); }

    // Must stay the first member: the two below are initialised from its path.
    TempFolder folder_{"vesk-process"};
    std::string core_ = testing::InstallStandinCore(folder_.Path());
    std::string configPath_ = folder_.Path("config.json");
};

TEST_F(ProcessTest, LaunchesInTheFolderWithTheArgumentsAndTerminates) {
    auto process = LaunchCore();
    ASSERT_TRUE(process);
    nlohmann::json seen = Seen();
    EXPECT_EQ(seen["verdict"], "accepted");
    EXPECT_EQ(seen["arguments"], nlohmann::json({"run", "-config", configPath_}));
    EXPECT_EQ(testing::PathFromUtf8(seen["workingFolder"].get<std::string>()),
              testing::PathFromUtf8(folder_.Path()));
    EXPECT_TRUE(process->IsAlive());
    EXPECT_FALSE(process->ExitCode().has_value());
    // A wait that runs out answers false and leaves the process running.
    EXPECT_FALSE(process->WaitForExit(std::chrono::milliseconds(50)));

    process->Terminate();
    EXPECT_FALSE(process->IsAlive());
    // No wait comes in between, so Terminate must return only after the process has ended and its
    // code is known.
    EXPECT_TRUE(process->ExitCode().has_value());
    process->Terminate();  // a second time is harmless
}

TEST_F(ProcessTest, ReportsTheExitCodeOfAProgramThatEndsByItself) {
    auto process = LaunchCore({{"exitCode", 23}});
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->WaitForExit(std::chrono::seconds(20)));
    EXPECT_FALSE(process->IsAlive());
    EXPECT_EQ(process->ExitCode(), 23u);
}

TEST_F(ProcessTest, AMissingProgramFailsWithTheSystemsNotFoundNumber) {
    uint32_t error = 0;
    auto process =
        Process::Launch(folder_.Path("missing") + kExecutableSuffix, {}, folder_.Path(), error);
    // The reason for a failed launch comes back through `error`, beside a null result.
    EXPECT_FALSE(process);
    EXPECT_EQ(error, 2u);  // ENOENT and ERROR_FILE_NOT_FOUND alike
}

TEST_F(ProcessTest, AdoptsOnlyTheSameRunningProgram) {
    auto process = LaunchCore();
    ASSERT_TRUE(process);
    // Taken over once it runs, as after a crash of the window. Right after the launch the
    // kernel may not yet show the new program's command line.
    ASSERT_FALSE(Seen().is_null());
    std::vector<std::string> arguments{"run", "-config", configPath_};
    // Identity is the id, start time, program and arguments together, as a process id alone can be
    // reused.
    auto adopted = Process::Adopt(process->Id(), process->StartTime(), core_, arguments);
    ASSERT_TRUE(adopted);
    EXPECT_TRUE(adopted->IsAlive());

    // The same id with a start time off by one stands for a later process that got a reused id.
    EXPECT_FALSE(Process::Adopt(process->Id(), process->StartTime() + 1, core_, arguments));
    EXPECT_FALSE(
        Process::Adopt(process->Id(), process->StartTime(), folder_.Path("other.exe"), arguments));
    EXPECT_FALSE(Process::Adopt(0, 0, core_, arguments));

    // Both objects refer to one process, so ending it through the adopted one must also be noticed
    // by the one that launched it.
    adopted->Terminate();
    EXPECT_FALSE(adopted->IsAlive());
    EXPECT_TRUE(process->WaitForExit(std::chrono::seconds(5)));
    EXPECT_FALSE(Process::Adopt(process->Id(), process->StartTime(), core_, arguments));
}

#ifdef _WIN32

TEST_F(ProcessTest, QuotesTheProgramAndThePathOnTheCommandLine) {
    auto process = LaunchCore();
    ASSERT_TRUE(process);
    // Only the program and the configuration path are expected in quotes; `run` and `-config` stay
    // bare.
    EXPECT_EQ(Seen()["commandLine"], "\"" + core_ + "\" run -config \"" + configPath_ + "\"");
    process->Terminate();
}

#else

TEST_F(ProcessTest, KillsAProgramThatIgnoresTheRequestToStop) {
    auto process = LaunchCore({{"ignoreTerminate", true}});
    ASSERT_TRUE(process);
    Seen();  // its SIGTERM handling is in place once it has reported
    process->Terminate();
    EXPECT_FALSE(process->IsAlive());
    // SIGKILL is 9, so the code is 137. A process ended by SIGTERM (15) would have given 143 under
    // the same rule.
    EXPECT_EQ(process->ExitCode(), 128u + SIGKILL);
}

// An ended child is reaped at once, not left as a zombie until someone asks.
TEST_F(ProcessTest, LeavesNoZombieBehind) {
    auto process = LaunchCore({{"exitCode", 0}});
    ASSERT_TRUE(process);
    // A zombie keeps its /proc entry until its parent reaps it, so a failed read of `stat` shows
    // that the child was collected.
    int64_t id = process->Id();
    ASSERT_TRUE(process->WaitForExit(std::chrono::seconds(20)));
    EXPECT_FALSE(ReadWholeFile("/proc/" + std::to_string(id) + "/stat").has_value());
}

#endif

}  // namespace
}  // namespace vesk::platform
