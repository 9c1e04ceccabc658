#include "host/native/native_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "channel/method_channel.h"
#include "host/native/core_record.h"
#include "host/native/helper_pipe_client.h"
#include "host/native/helper_routing.h"
#include "host/native/native_log.h"
#include "host/native/runtime_config.h"
#include "host/native/worker_messenger.h"
#include "host/platform/file_access.h"
#include "host/platform/machine_id.h"
#include "host/platform/paths.h"
#include "host/platform/process.h"
#include "tests/support/native_log_entries.h"
#include "tests/support/sample_tunnel_config.h"
#include "tests/support/standins.h"

namespace vesk::host {
namespace {

using channel::EncodableList;
using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResult;
using Lines = std::vector<std::string>;

// The error the engine reports for an unusable document.
std::string BuildErrorOf(const std::string& configuration) {
    // Expected messages come from the same builder the engine uses, so the tests don't repeat its
    // wording. The mode and the empty list play no part in what makes these documents unusable.
    try {
        BuildRuntimeConfig(configuration, "block", {});
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// The native host on a worker messenger, called the way the application calls it, with the
// stand-in core in a temporary folder.
class NativeHostTest : public ::testing::Test {
protected:
    // Members with initialisers are ready before this body runs, so the host can already use the
    // folder, the core and the messenger.
    NativeHostTest() { Open(); }

    void Open(std::string helperEndpoint = {},
              DeviceIdentityChannelHandler::MachineIdReader machineId = platform::ReadDeviceId) {
        // Closes the old host first. Assignment alone would build the new one while the old one
        // still held the same messenger, log and folder.
        host_.reset();
        // Tests that name no service get an endpoint nobody listens on, so they cannot reach a
        // real one.
        if (helperEndpoint.empty())
            helperEndpoint = testing::UnusedHelperEndpoint(folder_);
        host_ = std::make_unique<NativeHost>(
            messenger_,
            NativeHostOptions{
                {core_, folder_.Path()}, LogFile(), helperEndpoint, std::move(machineId)});
    }

    // Sends a call and waits for its answer, which arrives on the worker thread.
    std::future<MethodResult> Send(const std::string& channel, const std::string& method,
                                   EncodableValue arguments = {}) {
        // Shared with the callback, because the answer can arrive after this function has returned
        // and its temporary channel is gone.
        auto answer = std::make_shared<std::promise<MethodResult>>();
        channel::MethodChannel(messenger_, channel)
            .InvokeMethod(method, std::move(arguments),
                          [answer](MethodResult result) { answer->set_value(std::move(result)); });
        return answer->get_future();
    }
    // Waits without a limit, so a call that is not answered hangs the test instead of failing it.
    MethodResult Call(const std::string& method, EncodableValue arguments = {}) {
        return Send(NativeHost::kV2RayChannel, method, std::move(arguments)).get();
    }

    std::string LogFile() const { return folder_.Path(NativeLog::kFileName); }
    Lines LogLines() const { return testing::NativeLogLines(LogFile()); }
    // Empty when no configuration was written, which compares unequal to any expected text.
    std::optional<std::string> WrittenConfig() const {
        return platform::ReadWholeFile(folder_.Path(V2RayEngineOptions::kConfigFileName));
    }

    // The order of these members matters. The core is installed into the folder, so the folder
    // comes first. Destruction runs backwards: the host goes while its messenger still works, and
    // the folder goes last, once nothing uses it.
    testing::TempFolder folder_{"vesk-host"};
    std::string core_ = testing::InstallStandinCore(folder_.Path());
    WorkerMessenger messenger_;
    std::unique_ptr<NativeHost> host_;
};

void ExpectError(const MethodResult& result, const std::string& code, const std::string& message) {
    EXPECT_EQ(result.kind, MethodResult::Kind::Error);
    EXPECT_EQ(result.errorCode, code);
    EXPECT_EQ(result.errorMessage, message);
}

void ExpectSuccess(const MethodResult& result, const EncodableValue& value) {
    EXPECT_TRUE(result.IsSuccess()) << result.errorCode << ": " << result.errorMessage;
    EXPECT_EQ(result.value, value);
}

TEST_F(NativeHostTest, StartsReportsAndStopsTheCoreWithItsLogEntries) {
    std::string configuration = testing::SampleTunnelConfig();
    // The list mixes in a number and a boolean on purpose: entries that are no text are dropped,
    // and a.exe and b.exe keep their order.
    ExpectSuccess(
        Call("start", EncodableMap{{"config_data", configuration},
                                   {"apps_filter_mode", "allow"},
                                   {"selected_apps", EncodableList{1, "a.exe", true, "b.exe"}}}),
        true);
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "allow", {"a.exe", "b.exe"}));
    ExpectSuccess(Call("getLastNativeResponse"), kCoreName + " started");
    ExpectSuccess(Call("isRunning"), true);
    ExpectSuccess(Call("status"), true);
    // A second start is refused and leaves the running core alone, which the successful stop below
    // relies on.
    ExpectError(Call("start", EncodableMap{{"config_data", configuration}}), "START_FAILED",
                kCoreName + " is already running");
    ExpectSuccess(Call("stop"), true);
    ExpectSuccess(Call("isRunning"), false);
    // Stopping clears the last response, so "started" is not reported for a core that is gone.
    ExpectSuccess(Call("getLastNativeResponse"), "");

    Lines lines = LogLines();
    Lines expectedStart = {"startVpnMethod fired", "Mode: allow", "App rule: a.exe",
                           "App rule: b.exe", ""};
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), expectedStart);
    // There were two isRunning calls and one status call, so status must not be logged under this
    // name.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[v2ray_channel] isRunning called"), 2);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "[v2ray_channel] stop called (before engine stop)"),
        lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[v2ray_channel] stop returned: true"),
              lines.end());
}

struct StartArguments {
    std::string name;
    EncodableValue arguments;
    std::string expectedError;
};

class NativeHostStartArguments : public NativeHostTest,
                                 public ::testing::WithParamInterface<StartArguments> {};

// Distinct unusable documents show which argument the engine received.
TEST_P(NativeHostStartArguments, AreReadByTheRulesOfTheChannel) {
    ExpectError(Call("start", GetParam().arguments), "START_FAILED", GetParam().expectedError);
}

// Valid JSON that the builder still refuses, so its error differs from those for an empty, broken
// or non-object document.
const std::string kNoOutbounds = R"({"a":1})";

// Arguments that are not a map count as an empty document. In a map, config_data goes before
// config: with "[" in config_data the error is the one for "[", although config is present. A
// config_data of 5 is no text, so config is used after all.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeHostStartArguments,
    ::testing::Values(
        StartArguments{"NoArguments", EncodableValue(), BuildErrorOf("")},
        StartArguments{"TextArgument", EncodableValue(kNoOutbounds), BuildErrorOf("")},
        StartArguments{"ListArgument", EncodableValue(EncodableList{kNoOutbounds}),
                       BuildErrorOf("")},
        StartArguments{"ConfigOnly", EncodableMap{{"config", kNoOutbounds}},
                       BuildErrorOf(kNoOutbounds)},
        StartArguments{"ConfigDataWins",
                       EncodableMap{{"config", kNoOutbounds}, {"config_data", "["}},
                       BuildErrorOf("[")},
        StartArguments{"ConfigDataNoText",
                       EncodableMap{{"config", kNoOutbounds}, {"config_data", 5}},
                       BuildErrorOf(kNoOutbounds)},
        StartArguments{"AnArray", EncodableMap{{"config_data", "[1]"}}, BuildErrorOf("[1]")}),
    [](const auto& info) { return info.param.name; });

TEST_F(NativeHostTest, AnEmptyAllowListBecomesABlockListOfTheHostItself) {
    std::string configuration = testing::SampleTunnelConfig();
    std::string self = platform::ExecutablePath();
    // Neither mode nor programs are given, which is treated as an empty allow-list.
    ExpectSuccess(Call("start", EncodableMap{{"config_data", configuration}}), true);
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "block", {self}));
    Lines lines = LogLines();
    // The log shows the rules after normalising, so it says "block" although nobody asked for that
    // mode.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"startVpnMethod fired", "Mode: block", "App rule: " + self, ""}));
    // Needed before the next start, which would be refused while a core is running.
    Call("stop");

    // Only the exact mode "allow" is normalised.
    ExpectSuccess(
        Call("start", EncodableMap{{"config_data", configuration}, {"apps_filter_mode", "Allow"}}),
        true);
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "Allow", {}));
    Call("stop");
}

TEST_F(NativeHostTest, StopWithNothingRunningStillAnswersTrueAndLogs) {
    ExpectSuccess(Call("stop"), true);
    // The whole log is compared, so this also shows that opening a host in a new folder writes no
    // entries.
    EXPECT_EQ(LogLines(), (Lines{"[v2ray_channel] stop called (before engine stop)",
                                 "[V2RayEngine] stop " + kCoreName + " called",
                                 "[V2RayEngine] " + kCoreName + " stopped",
                                 "[v2ray_channel] stop returned: true"}));
}

TEST_F(NativeHostTest, NewRulesApplyToARunningCoreAndReportAFailedRestart) {
    // With no core running the rules are accepted and logged, but none is started for them.
    ExpectSuccess(Call("setAppRules"), true);
    std::string self = platform::ExecutablePath();
    EXPECT_EQ(LogLines(), (Lines{"[v2ray_channel] Effective mode: block",
                                 "[v2ray_channel] App rule: " + self, ""}));
    ExpectSuccess(Call("isRunning"), false);

    std::string configuration = testing::SampleTunnelConfig();
    ExpectSuccess(Call("start", EncodableMap{{"config_data", configuration},
                                             {"apps_filter_mode", "block"},
                                             {"selected_apps", EncodableList{"x.exe"}}}),
                  true);
    ExpectSuccess(Call("setAppRules", EncodableMap{{"apps_filter_mode", "disallow"},
                                                   {"selected_apps", EncodableList{"y.exe"}}}),
                  true);
    // The configuration was not sent again: the host builds the new file from the one given to
    // start, with only the rules replaced.
    EXPECT_EQ(WrittenConfig(), BuildRuntimeConfig(configuration, "disallow", {"y.exe"}));
    ExpectSuccess(Call("isRunning"), true);

    // A running program may be renamed (not removed) on every system.
    std::filesystem::rename(testing::PathFromUtf8(core_), testing::PathFromUtf8(core_ + ".moved"));
    // The restart needs the program under its old name, so launching fails with error 2, file not
    // found.
    ExpectError(Call("setAppRules", EncodableMap{{"apps_filter_mode", "allow"},
                                                 {"selected_apps", EncodableList{"z.exe"}}}),
                "SET_RULES_FAILED",
                std::string(platform::kLaunchCallName) + " " + kCoreName + " failed: 2");
    // The old core was stopped before the launch failed, so a failed change of rules leaves
    // nothing running.
    ExpectSuccess(Call("isRunning"), false);
}

TEST_F(NativeHostTest, RunHelperChecksItsArgumentsBeforeContactingTheService) {
    testing::StandinService service({"text:ok=true;exitCode=0;"});
    // Replaces the host of the fixture with one that talks to this service.
    Open(service.Endpoint());
    Lines linesBefore = LogLines();
    ExpectError(Call("runHelper"), "HELPER_FAILED", "Missing serverHost");
    // A number is no text and is treated like a missing host.
    ExpectError(Call("runHelper", EncodableMap{{"serverHost", 42}}), "HELPER_FAILED",
                "Missing serverHost");
    // Request fields are separated by a blank, so a blank inside the host would add a further word
    // to the request.
    ExpectError(Call("runHelper", EncodableMap{{"serverHost", "a.example stop"}}), "HELPER_FAILED",
                "Invalid serverHost");
    // A zero marks the end of a request and would cut it short. The length 3 is needed to get the
    // zero into the string at all.
    ExpectError(Call("runHelper", EncodableMap{{"serverHost", std::string("a\0b", 3)}}),
                "HELPER_FAILED", "Invalid serverHost");
    ExpectError(
        Call("runHelper", EncodableMap{{"serverHost", "a.example"}, {"action", "start\nstop"}}),
        "HELPER_FAILED", "Invalid action");
    // None of the refused calls may have reached the service.
    EXPECT_TRUE(service.Requests().empty());

    // No action is given here, and the request below shows that "start" is used then.
    ExpectSuccess(Call("runHelper", EncodableMap{{"serverHost", "nl-1.example.net"}}),
                  EncodableMap{{"ok", true},
                               {"exitCode", 0},
                               {"timedOut", false},
                               {"message", "ok=true;exitCode=0;"}});
    EXPECT_EQ(service.Requests(),
              std::vector<std::vector<uint8_t>>{EncodeHelperRequest("start", "nl-1.example.net")});
    // Helper calls, refused or relayed, leave no entries in this log.
    EXPECT_EQ(LogLines(), linesBefore);
}

TEST_F(NativeHostTest, RunHelperReportsAnAbsentServiceInsideItsResult) {
    // The call itself succeeds and the failure is told in its value; HELPER_FAILED is kept for
    // arguments that are refused.
    ExpectSuccess(Call("runHelper", EncodableMap{{"action", "stop"}, {"serverHost", "h"}}),
                  EncodableMap{{"ok", false},
                               {"exitCode", -1},
                               {"timedOut", false},
                               {"message", "Cannot connect to VeskVPNService pipe. Error=2"}});
}

// A reply 1 s late shows which time-out was used: the given text, or 30000 ms instead of one
// that cannot be read.
TEST_F(NativeHostTest, RunHelperBoundsTheExchangeByAReadableTimeout) {
    testing::StandinService service({"slow:1000:ok=true;exitCode=0;"});
    Open(service.Endpoint());
    // True only if the result holds the flag and it is set; a missing flag counts as not timed
    // out.
    auto timedOut = [&](EncodableValue timeout) {
        MethodResult result =
            Call("runHelper", EncodableMap{{"serverHost", "h"}, {"timeoutMs", timeout}});
        const EncodableValue* flag = result.value.Find("timedOut");
        return flag && *flag == EncodableValue(true);
    };
    // The text "300" is used and runs out before the reply at 1000 ms. The number 300 is no text,
    // "soon" has no digits and "-5" is negative, so these wait up to 30000 ms and get the reply. "
    // +300 ms" reads as 300 and times out again.
    EXPECT_TRUE(timedOut("300"));
    EXPECT_FALSE(timedOut(300));
    EXPECT_FALSE(timedOut("soon"));
    EXPECT_FALSE(timedOut("-5"));
    EXPECT_TRUE(timedOut(" +300 ms"));
}

TEST_F(NativeHostTest, AnswersNotImplementedForUnknownMethods) {
    // Names must match exactly: other capitals, an empty name or a shortened one find no method.
    for (const char* method : {"IsRunning", "isrunning", "", "startVpn"})
        EXPECT_EQ(Call(method).kind, MethodResult::Kind::NotImplemented) << method;
    EXPECT_EQ(Send(NativeHost::kDeviceIdentityChannel, "getWindowsDeviceID").get().kind,
              MethodResult::Kind::NotImplemented);
}

TEST_F(NativeHostTest, ReportsTheDeviceIdentifierOrThatItIsUnavailable) {
    std::optional<std::string> deviceId = platform::ReadDeviceId();
    // Needs a machine whose identifier can be read; without one the comparison below would have
    // nothing to go by.
    ASSERT_TRUE(deviceId);
    // The argument is there to show that it makes no difference to the answer.
    ExpectSuccess(Send(NativeHost::kDeviceIdentityChannel, "getWindowsDeviceId", "ignored").get(),
                  *deviceId);

    // The empty endpoint keeps the default, and the reader that finds nothing stands for a machine
    // without an identifier.
    Open({}, [] { return std::nullopt; });
    ExpectError(Send(NativeHost::kDeviceIdentityChannel, "getWindowsDeviceId").get(), "UNAVAILABLE",
                "Failed to get MachineGuid");
}

// Calls sent without waiting are answered in the order they were sent.
TEST_F(NativeHostTest, HandlesCallsOneAtATimeInArrivalOrder) {
    // Nothing is waited for until the four calls are sent, so they can queue up behind the slow
    // start.
    std::vector<std::future<MethodResult>> answers;
    answers.push_back(Send(NativeHost::kV2RayChannel, "start",
                           EncodableMap{{"config_data", testing::SampleTunnelConfig()}}));
    answers.push_back(Send(NativeHost::kV2RayChannel, "isRunning"));
    answers.push_back(Send(NativeHost::kV2RayChannel, "stop"));
    answers.push_back(Send(NativeHost::kV2RayChannel, "status"));
    std::vector<EncodableValue> values;
    for (auto& answer : answers)
        values.push_back(answer.get().value);
    // The values depend on the order: isRunning is true only after start has finished, and status
    // is false only after stop has.
    EXPECT_EQ(values, (std::vector<EncodableValue>{true, true, true, false}));
}

TEST_F(NativeHostTest, ClosingTheHostStopsARunningCore) {
    ExpectSuccess(Call("start", EncodableMap{{"config_data", testing::SampleTunnelConfig()}}),
                  true);
    // Read while the core runs, as it names the process to look for once the host is gone.
    std::optional<CoreRecord> record = CoreRecord::Load(folder_.Path(CoreRecord::kFileName));
    ASSERT_TRUE(record);
    host_.reset();
    // The start time is compared along with the process id, because systems reuse ids and another
    // program could have this one by now.
    EXPECT_FALSE(platform::Process::Adopt(record->processId, record->startTime, core_,
                                          {"run", "-config", record->configPath}));
    // The messenger outlives the host and still answers, but the channel has no handler any more.
    EXPECT_EQ(Call("isRunning").kind, MethodResult::Kind::NotImplemented);
}

// The service keeps the routing of a "start" until it hears "stop"; a host that goes away
// sends the "stop" nobody else sent yet, and only that.
struct RoutingAtExit {
    std::vector<std::string> replies;          // the service's, one per request
    std::vector<std::string> actions;          // sent through the channel, for "nl-1.example"
    std::vector<std::string> heardWhenClosed;  // every action the service got in the end
};

class NativeHostRoutingAtExit : public NativeHostTest,
                                public ::testing::WithParamInterface<RoutingAtExit> {};

TEST_P(NativeHostRoutingAtExit, IsTakenBackOnceWhenNoStopFollowedAStart) {
    const RoutingAtExit& routing = GetParam();
    testing::StandinService service(routing.replies);
    Open(service.Endpoint());
    // The answers are not checked, since some cases make the service refuse on purpose.
    for (const std::string& action : routing.actions)
        Call("runHelper", EncodableMap{{"serverHost", "nl-1.example"}, {"action", action}});
    // Closing may send a last "stop", so it has to come before the requests are read.
    host_.reset();
    std::vector<std::vector<uint8_t>> expected;
    for (const std::string& action : routing.heardWhenClosed)
        expected.push_back(EncodeHelperRequest(action, "nl-1.example"));
    // Compares the full list in order, so a "stop" too many fails just as a missing one does.
    EXPECT_EQ(service.Requests(), expected);
}

const char kDone[] = "text:ok=true;exitCode=0;message=done";
// Exit code 7 as the answer to "stop" means there is nothing left to take back, so the host counts
// that "stop" as done.
const char kNothingStarted[] = "text:ok=false;exitCode=7;message=no tunnel was started";
// Exit code 5 settles nothing: after it a "start" has set up no routing to take back, and a "stop"
// is still due.
const char kRoutingFailed[] = "text:ok=false;exitCode=5;message=routing failed";

// A successful start alone is followed by one "stop" at closing, and a stop already answered with
// success or code 7 is not repeated. After start, stop, start another is due, so the service hears
// four requests. A start that failed owes none. A stop that failed with code 5 is sent again,
// giving start, stop, stop. Without any action the service hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeHostRoutingAtExit,
    ::testing::Values(
        RoutingAtExit{{kDone}, {"start"}, {"start", "stop"}},
        RoutingAtExit{{kDone}, {"start", "stop"}, {"start", "stop"}},
        RoutingAtExit{{kDone, kNothingStarted}, {"start", "stop"}, {"start", "stop"}},
        RoutingAtExit{
            {kDone, kDone, kDone}, {"start", "stop", "start"}, {"start", "stop", "start", "stop"}},
        RoutingAtExit{{kRoutingFailed}, {"start"}, {"start"}},
        RoutingAtExit{{kDone, kRoutingFailed, kDone}, {"start", "stop"}, {"start", "stop", "stop"}},
        RoutingAtExit{{kDone}, {}, {}}));

// A host that crashed leaves its routing record as it was; the host started next takes the
// tunnel over, and with it the "stop" due when it goes away.
TEST_F(NativeHostTest, HostAfterACrashTakesBackTheRoutingItFound) {
    testing::StandinService service({kDone});
    Open(service.Endpoint());
    Call("runHelper", EncodableMap{{"serverHost", "nl-1.example"}, {"action", "start"}});
    const std::string record = folder_.Path(HelperRouting::kRecordFileName);
    // Copied while the routing is in force, because an orderly close removes the record.
    std::optional<std::string> leftBehind = platform::ReadWholeFile(record);
    ASSERT_TRUE(leftBehind);
    // This close is orderly: it sends the first "stop" and deletes the record.
    host_.reset();
    EXPECT_FALSE(platform::ReadWholeFile(record));

    // Putting the record back recreates what a crash leaves behind, without having to kill a
    // process.
    ASSERT_TRUE(platform::WriteWholeFile(record, *leftBehind));
    // The new host is sent no call at all; what it knows of the tunnel comes from the record.
    Open(service.Endpoint());
    host_.reset();
    const std::vector<uint8_t> stop = EncodeHelperRequest("stop", "nl-1.example");
    // The first "stop" is from the orderly close and the second from the host that found the
    // record.
    EXPECT_EQ(service.Requests(), (std::vector<std::vector<uint8_t>>{
                                      EncodeHelperRequest("start", "nl-1.example"), stop, stop}));
    EXPECT_FALSE(platform::ReadWholeFile(record));
}

}  // namespace
}  // namespace vesk::host
