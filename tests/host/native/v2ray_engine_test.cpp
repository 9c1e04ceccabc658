#include "host/native/v2ray_engine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/native/core_record.h"
#include "host/native/native_log.h"
#include "host/native/runtime_config.h"
#include "host/platform/file_access.h"
#include "host/platform/process.h"
#include "tests/support/native_log_entries.h"
#include "tests/support/sample_tunnel_config.h"
#include "tests/support/standins.h"

namespace vesk::host {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// The engine's usual log lines. Tests compare the whole list, so an extra, missing or reordered
// line fails them.
const std::string kStartCalled = "[V2RayEngine] start " + kCoreName + " called";
const std::string kStarted = "[V2RayEngine] " + kCoreName + " started successfully";
const std::string kStopCalled = "[V2RayEngine] stop " + kCoreName + " called";
const std::string kTerminating = "[V2RayEngine] terminating " + kCoreName;
const std::string kStopped = "[V2RayEngine] " + kCoreName + " stopped";

// An engine on a folder holding the stand-in core, its configuration and its log.
class V2RayEngineTest : public ::testing::Test {
protected:
    explicit V2RayEngineTest(const std::string& folderName = "vesk-engine")
        : folder_(folderName),
          core_(testing::InstallStandinCore(folder_.Path())),
          log_(folder_.Path(NativeLog::kFileName)) {}

    V2RayEngineOptions Options() const { return {core_, folder_.Path()}; }
    std::string ConfigPath() const { return folder_.Path(V2RayEngineOptions::kConfigFileName); }
    std::string RecordPath() const { return folder_.Path(CoreRecord::kFileName); }
    std::optional<std::string> WrittenConfig() const {
        return platform::ReadWholeFile(ConfigPath());
    }
    Lines LogLines() const { return testing::NativeLogLines(log_.FilePath()); }

    // Whether the core with this record still runs, judged from outside the engine.
    bool CoreRuns(const CoreRecord& record) const {
        // A process id alone could by now belong to another program, so the start time, the
        // executable and the arguments are given as well.
        return platform::Process::Adopt(record.processId, record.startTime, core_,
                                        {"run", "-config", ConfigPath()}) != nullptr;
    }

    // Must stay the first member: members are initialised in order of declaration, and both the
    // core's installation and the log's path need the folder.
    testing::TempFolder folder_;
    std::string core_;
    NativeLog log_;
};

TEST_F(V2RayEngineTest, StartsTheCoreOnTheRewrittenConfigurationAndStopsIt) {
    V2RayEngine engine(log_, Options());
    std::string configuration = testing::SampleTunnelConfig();
    ASSERT_TRUE(engine.Start(configuration, {"allow", {"browser.exe"}})) << engine.LastError();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.LastError(), "");
    EXPECT_EQ(engine.LastNativeResponse(), kCoreName + " started");
    // The file must hold exactly what BuildRuntimeConfig returns for the same configuration, mode
    // and applications, with no mark added.
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "allow", {"browser.exe"}));
    json report = testing::StandinCoreReport(folder_.Path());
    EXPECT_EQ(report["verdict"], "accepted");
    EXPECT_EQ(report["arguments"], json({"run", "-config", ConfigPath()}));
    // Loaded before Stop, which deletes the file. The copy lets CoreRuns ask about the same
    // process afterwards.
    std::optional<CoreRecord> record = CoreRecord::Load(RecordPath());
    ASSERT_TRUE(record);
    EXPECT_TRUE(CoreRuns(*record));

    EXPECT_TRUE(engine.Stop());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(engine.LastNativeResponse(), "");
    EXPECT_FALSE(CoreRuns(*record));
    EXPECT_FALSE(platform::ReadWholeFile(RecordPath()));
    EXPECT_EQ(LogLines(), (Lines{kStartCalled, kStarted, kStopCalled, kTerminating, kStopped}));
}

TEST_F(V2RayEngineTest, ASecondStartLeavesTheRunningCoreAndItsFileAlone) {
    V2RayEngine engine(log_, Options());
    ASSERT_TRUE(engine.Start(testing::SampleTunnelConfig(), {"block", {}}));
    // Kept for comparison: the refused start below brings other rules, and they must not reach the
    // file the running core was started on.
    std::optional<std::string> written = WrittenConfig();

    EXPECT_FALSE(engine.Start(testing::SampleTunnelConfig(), {"allow", {"other.exe"}}));
    EXPECT_EQ(engine.LastError(), kCoreName + " is already running");
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(WrittenConfig(), written);
    EXPECT_EQ(LogLines(),
              (Lines{kStartCalled, kStarted, kStartCalled, "[V2RayEngine] already running"}));
}

TEST_F(V2RayEngineTest, AnUnusableConfigurationLaunchesNothing) {
    V2RayEngine engine(log_, Options());
    // The expected text is taken from the library by parsing the same empty input, so the test
    // does not depend on the library's wording.
    std::string parseError;
    try {
        json unreachable = json::parse("");
    } catch (const json::parse_error& error) {
        parseError = error.what();
    }
    EXPECT_FALSE(engine.Start("", {"allow", {}}));
    EXPECT_EQ(engine.LastError(), parseError);
    EXPECT_FALSE(engine.Start(R"({"outbounds":[{"tag":"direct"}]})", {"allow", {}}));
    EXPECT_EQ(engine.LastError(), "Config missing proxy outbound");
    EXPECT_FALSE(engine.IsRunning());
    // The configuration is built before anything is written, so a failed build leaves no file.
    EXPECT_FALSE(WrittenConfig());
    EXPECT_EQ(LogLines(),
              (Lines{kStartCalled, "[V2RayEngine] config build failed: " + parseError, kStartCalled,
                     "[V2RayEngine] config build failed: Config missing proxy outbound"}));
}

TEST_F(V2RayEngineTest, AMissingCoreFailsWithTheSystemsErrorNumber) {
    platform::RemoveFile(core_);
    V2RayEngine engine(log_, Options());
    EXPECT_FALSE(engine.Start(testing::SampleTunnelConfig(), {"block", {}}));
    // 2 is the number for a missing file on both Windows and Linux; only the name of the launching
    // call differs by platform.
    std::string expected = std::string(platform::kLaunchCallName) + " " + kCoreName + " failed: 2";
    EXPECT_EQ(engine.LastError(), expected);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(LogLines(), (Lines{kStartCalled, "[V2RayEngine] " + expected}));
}

TEST_F(V2RayEngineTest, AConfigurationFileThatCannotBeWrittenIsReported) {
    V2RayEngineOptions options = Options();
    // Only the configuration's folder is missing. The core is in place, so the failure can come
    // from nothing but the write.
    options.configFolder = folder_.Path("missing-folder");
    V2RayEngine engine(log_, options);
    EXPECT_FALSE(engine.Start(testing::SampleTunnelConfig(), {"block", {}}));
    EXPECT_EQ(engine.LastError(), "Failed to write xray config file");
    EXPECT_EQ(LogLines(), (Lines{kStartCalled, "[V2RayEngine] failed to write config file"}));
}

TEST_F(V2RayEngineTest, ACoreThatExitsAtOnceLeavesTheEngineIdle) {
    V2RayEngineOptions options = Options();
    options.survivalWait = std::chrono::seconds(20);  // a slow machine still sees the exit
    V2RayEngine engine(log_, options);
    EXPECT_FALSE(engine.Start(testing::SampleTunnelConfig({{"exitCode", 3}}), {"block", {}}));
    EXPECT_EQ(engine.LastError(), kCoreName + " exited immediately, code: 3");
    EXPECT_FALSE(engine.IsRunning());
    // A core that did not survive must leave no record, or a later engine would look for it.
    EXPECT_FALSE(platform::ReadWholeFile(RecordPath()));
    EXPECT_EQ(LogLines(), (Lines{kStartCalled, "[V2RayEngine] " + engine.LastError()}));
}

TEST_F(V2RayEngineTest, StopWithNothingRunningOnlyLogsItsEnds) {
    V2RayEngine engine(log_, Options());
    // Stopping an idle engine counts as success, and the log has no terminating line because there
    // is no process to end.
    EXPECT_TRUE(engine.Stop());
    EXPECT_EQ(LogLines(), (Lines{kStopCalled, kStopped}));
}

TEST_F(V2RayEngineTest, NewRulesRestartARunningCoreOnly) {
    V2RayEngine engine(log_, Options());
    // Without a running core the call succeeds, but it neither starts one nor logs anything.
    EXPECT_TRUE(engine.SetAppRules({"allow", {"a.exe"}}));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(LogLines(), Lines{});

    std::string configuration = testing::SampleTunnelConfig();
    ASSERT_TRUE(engine.Start(configuration, {"block", {}}));
    // The engine has to remember the configuration given to Start, since only the rules are passed
    // here. The restart is a full stop and start, which gives the five further log lines expected
    // below.
    ASSERT_TRUE(engine.SetAppRules({"allow", {"a.exe"}})) << engine.LastError();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "allow", {"a.exe"}));
    EXPECT_EQ(LogLines(), (Lines{kStartCalled, kStarted, kStopCalled, kTerminating, kStopped,
                                 kStartCalled, kStarted}));
}

TEST_F(V2RayEngineTest, DestroyingTheEngineStopsTheCore) {
    // Declared outside the block so that the process can still be checked once the engine is gone.
    std::optional<CoreRecord> record;
    {
        V2RayEngine engine(log_, Options());
        ASSERT_TRUE(engine.Start(testing::SampleTunnelConfig(), {"block", {}}));
        record = CoreRecord::Load(RecordPath());
    }
    ASSERT_TRUE(record);
    EXPECT_FALSE(CoreRuns(*record));
    EXPECT_EQ(LogLines().back(), kStopped);
}

// After a crash of the host, the next host finds the core still running and takes it over
// instead of failing every start against it.
TEST_F(V2RayEngineTest, TakesOverTheCoreOfACrashedHost) {
    uint32_t error = 0;
    // The helper starts the core in this folder and exits without stopping it. It must lie beside
    // the test executable and is waited for, so that its record is complete before an engine reads
    // it.
    auto crashed = platform::Process::Launch(
        platform::JoinPath(platform::ExecutableFolder(),
                           std::string("vesk_abandoning_host") + platform::kExecutableSuffix),
        {core_, folder_.Path()}, folder_.Path(), error);
    ASSERT_TRUE(crashed) << error;
    ASSERT_TRUE(crashed->WaitForExit(std::chrono::seconds(60)));
    ASSERT_EQ(crashed->ExitCode(), 0u);
    std::optional<CoreRecord> record = CoreRecord::Load(RecordPath());
    ASSERT_TRUE(record);
    // Without a core still running here, the takeover below would prove nothing.
    ASSERT_TRUE(CoreRuns(*record));

    // The takeover happens in the constructor: the engine reports a running core before Start has
    // been called.
    V2RayEngine engine(log_, Options());
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(LogLines().back(), "[V2RayEngine] took over " + kCoreName +
                                     " left running, process " + std::to_string(record->processId));
    // The taken-over core can be given new rules: its configuration is known again.
    ASSERT_TRUE(engine.SetAppRules({"block", {"game.exe"}})) << engine.LastError();
    EXPECT_EQ(WrittenConfig(),
              BuildRuntimeConfig(testing::SampleTunnelConfig(), "block", {"game.exe"}));
    // New rules mean a restart, so the process from the record must be gone even though the engine
    // still has a core to stop.
    EXPECT_FALSE(CoreRuns(*record));

    EXPECT_TRUE(engine.Stop());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(platform::ReadWholeFile(RecordPath()));
}

// A record naming a process that has ended, or one that is not our core, is dropped; the
// other program is left alone.
TEST_F(V2RayEngineTest, ForgetsARecordThatNamesNoCoreOfOurs) {
    uint32_t error = 0;
    // A live program that is not the core, to show that a matching process id is not enough.
    auto other =
        platform::Process::Launch(testing::StandinServicePath(),
                                  {testing::UnusedHelperEndpoint(folder_), folder_.Path("requests"),
                                   folder_.Path("ready"), "none"},
                                  folder_.Path(), error);
    ASSERT_TRUE(other) << error;
    // The first record has the true id and start time of the other program, so it can be turned
    // down only because that program is not our core. The second is meant to name no process at
    // all: its id is moved up by 1000000 and its start time is 1.
    for (CoreRecord record : {CoreRecord{other->Id(), other->StartTime(), ConfigPath()},
                              CoreRecord{other->Id() + 1000000, 1, ConfigPath()}}) {
        ASSERT_TRUE(record.Save(RecordPath()));
        V2RayEngine engine(log_, Options());
        EXPECT_FALSE(engine.IsRunning());
        // The constructor already drops the record, before any call to Start or Stop.
        EXPECT_FALSE(platform::ReadWholeFile(RecordPath()));
        EXPECT_EQ(LogLines().back(), "[V2RayEngine] recorded " + kCoreName + " no longer runs");
    }
    // Checked after both engines have been destroyed, so neither their takeover attempt nor their
    // destructor may have ended the program.
    EXPECT_TRUE(other->IsAlive());
    other->Terminate();
}

// Two hosts on one folder (the instance lock keeps this from happening, the record holds
// even so): the second neither starts a core of its own over the first one's nor removes or
// replaces the first one's record.
TEST_F(V2RayEngineTest, OnlyTheOwnerRemovesOrReplacesTheRecord) {
    V2RayEngine first(log_, Options());
    std::optional<CoreRecord> record;
    {
        // Created before the first engine starts its core, so it finds no record to take over. Its
        // Start therefore has to notice the other engine's core by itself.
        V2RayEngine second(log_, Options());
        ASSERT_TRUE(first.Start(testing::SampleTunnelConfig(), {"block", {}})) << first.LastError();
        record = CoreRecord::Load(RecordPath());
        ASSERT_TRUE(record);

        EXPECT_FALSE(second.Start(testing::SampleTunnelConfig(), {"allow", {}}));
        EXPECT_EQ(second.LastError(), kCoreName + " is already running for another vesk_vpn");
        EXPECT_FALSE(second.IsRunning());
    }
    // The second engine has been destroyed by now. Its destructor must leave the record as it was,
    // with the same process id and start time.
    std::optional<CoreRecord> kept = CoreRecord::Load(RecordPath());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->processId, record->processId);
    EXPECT_EQ(kept->startTime, record->startTime);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(CoreRuns(*record));

    // The engine that started the core does remove the record.
    first.Stop();
    EXPECT_FALSE(platform::ReadWholeFile(RecordPath()));
}

class V2RayEngineUnicodeFolderTest : public V2RayEngineTest {
protected:
    // Cyrillic letters, a space and an umlaut in one name, so that paths below it need both
    // correct character conversion and correct quoting of arguments.
    V2RayEngineUnicodeFolderTest() : V2RayEngineTest("vesk-тест ü") {}
};

TEST_F(V2RayEngineUnicodeFolderTest, PassesNonAsciiPathsIntact) {
    V2RayEngine engine(log_, Options());
    ASSERT_TRUE(engine.Start(testing::SampleTunnelConfig(), {"block", {}})) << engine.LastError();
    json report = testing::StandinCoreReport(folder_.Path());
    EXPECT_EQ(report["verdict"], "accepted");
    // Compares the path as the core received it, which catches damage on the way that a successful
    // start alone might not show.
    EXPECT_EQ(report["arguments"], json({"run", "-config", ConfigPath()}));
    engine.Stop();
}

}  // namespace
}  // namespace vesk::host
