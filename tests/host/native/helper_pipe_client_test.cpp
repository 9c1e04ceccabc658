#include "host/native/helper_pipe_client.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/native/decimal_text.h"
#include "tests/support/standins.h"
#include "tests/support/utf16_bytes.h"

namespace vesk::host {
namespace {

using namespace std::string_literals;

// Descriptors open in this process, where the system lists them (not on Windows).
std::optional<size_t> OpenDescriptors() {
#ifdef _WIN32
    // Both counts are then empty and compare equal, so the leak check has no effect on Windows.
    return std::nullopt;
#endif
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error)
        return std::nullopt;
    // The listing itself holds a descriptor and may count it too. That does no harm, because only
    // two counts taken the same way are compared.
    return static_cast<size_t>(std::distance(entries, {}));
}

using testing::Utf16Le;

TEST(HelperRequest, IsUtf16LeActionBlankHostAndAZeroUnit) {
    // The s suffix keeps the zero unit in the expected text; a plain literal would lose it on
    // conversion.
    EXPECT_EQ(EncodeHelperRequest("stop", "de.example.net"), Utf16Le(u"stop de.example.net\0"s));
    EXPECT_EQ(EncodeHelperRequest("start", "bücher.de"), Utf16Le(u"start bücher.de\0"s));
}

struct Reply {
    std::u16string text;
    bool ok;
    int32_t exitCode;
};

class HelperReplyMarkers : public ::testing::TestWithParam<Reply> {};

TEST_P(HelperReplyMarkers, GiveSuccessAndExitCode) {
    HelperResult result = ReadHelperReply(Utf16Le(GetParam().text));
    EXPECT_EQ(result.ok, GetParam().ok);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_FALSE(result.timedOut);
}

// The two markers are read independently, so a reply can succeed with exit code -1 when its number
// is unreadable. Reading stops at the first character that is no digit ("4x2" gives 4), the first
// exitCode marker wins, and 2147483648 is one too large for int32 and gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelperReplyMarkers,
    ::testing::Values(Reply{u"ok=true;exitCode=0;", true, 0},
                      Reply{u"ok=false;exitCode=7;", false, 7},
                      Reply{u"done;exitCode=12", false, 12},
                      Reply{u"exitCode=abc;ok=true", true, -1}, Reply{u"exitCode=;", false, -1},
                      Reply{u"exitCode= \t5;", false, 5}, Reply{u"exitCode=-3;", false, -3},
                      Reply{u"exitCode=4x2;", false, 4}, Reply{u"exitCode=2147483648;", false, -1},
                      Reply{u"exitCode=-2147483648;", false, -2147483648},
                      Reply{u"exitCode=1;exitCode=2;", false, 1},
                      Reply{u"notok=trueish ok=true", true, -1},
                      Reply{u"service says hello", false, -1}, Reply{u"ok=tru", false, -1}));

TEST(HelperReply, EndsAtTheFirstZeroUnitAndDropsAnOddByte) {
    // The text after the zero unit says ok=true, so a reader that went on past the end would
    // report success.
    HelperResult cut = ReadHelperReply(Utf16Le(u"exitCode=3;\0ok=true"s));
    EXPECT_EQ(cut.message, "exitCode=3;");
    EXPECT_FALSE(cut.ok);

    std::vector<uint8_t> odd = Utf16Le(u"ok=true");
    // Half a UTF-16 unit cannot be decoded, so the last byte is left out of the message.
    odd.push_back('x');
    EXPECT_EQ(ReadHelperReply(odd).message, "ok=true");

    // A broken surrogate from the service cannot break the text sent on.
    EXPECT_EQ(ReadHelperReply(Utf16Le(u"a\xD800z"s)).message, "a\xEF\xBF\xBDz");
}

// Leading white space, a sign and trailing text are accepted, so "  +20000ms" gives 20000. Unlike
// strtol, missing digits and numbers out of range give no value, where strtol would return 0 or
// the nearest limit.
TEST(ParseLeadingInt32, ReadsLikeStrtolWithinInt32) {
    EXPECT_EQ(ParseLeadingInt32("8000"), 8000);
    EXPECT_EQ(ParseLeadingInt32("  +20000ms"), 20000);
    EXPECT_EQ(ParseLeadingInt32("\n-1"), -1);
    EXPECT_EQ(ParseLeadingInt32("2147483647"), 2147483647);
    EXPECT_EQ(ParseLeadingInt32("2147483648"), std::nullopt);
    EXPECT_EQ(ParseLeadingInt32("99999999999999999999"), std::nullopt);
    EXPECT_EQ(ParseLeadingInt32(""), std::nullopt);
    EXPECT_EQ(ParseLeadingInt32("- 1"), std::nullopt);
    EXPECT_EQ(ParseLeadingInt32("thirty"), std::nullopt);
}

#ifdef _WIN32
constexpr uint32_t kReplyTooLong = 234;  // ERROR_MORE_DATA
#else
constexpr uint32_t kReplyTooLong = 90;  // EMSGSIZE
#endif

TEST(RunHelperAction, RelaysTheRequestAndReadsTheReply) {
    testing::StandinService service({"text:ok=true;exitCode=0;"});
    HelperResult result = RunHelperAction(service.Endpoint(), "start", "nl-1.example.net", 30000);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.message, "ok=true;exitCode=0;");
    EXPECT_EQ(service.Requests(),
              std::vector<std::vector<uint8_t>>{EncodeHelperRequest("start", "nl-1.example.net")});
}

TEST(RunHelperAction, ReportsAMissingServiceAtOnce) {
    testing::TempFolder folder;
    HelperResult result =
        RunHelperAction(testing::UnusedHelperEndpoint(folder), "stop", "nl-1.example.net", 8000);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(result.timedOut);
    // The number is 2 on Windows and on Linux alike, as both use it for a file that does not
    // exist.
    EXPECT_EQ(result.message, "Cannot connect to VeskVPNService pipe. Error=2");
}

// Each failure closes its connection and leaves no descriptor behind; the service serves the
// next exchange.
TEST(RunHelperAction, ReportsBrokenExchangesAndClosesTheConnectionEachTime) {
    // One entry per call below, in this order; adding or moving a call shifts the replies of those
    // after it.
    testing::StandinService service(
        {"none", "empty", "oversize", "text:exitCode=7;", "slow:20000:ok=true"});
    // Counted after the service has started, so that whatever it keeps open is in both counts.
    std::optional<size_t> descriptorsBefore = OpenDescriptors();
    const std::string failedRead = "ReadFile from service failed. Error=";
    for (int i = 0; i < 2; ++i) {
        HelperResult result = RunHelperAction(service.Endpoint(), "stop", "host", 8000);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.exitCode, -1);
        EXPECT_FALSE(result.timedOut);
        // Finding the prefix at position 0 means "starts with"; the error number after it is left
        // open.
        EXPECT_EQ(result.message.rfind(failedRead, 0), 0u) << result.message;
    }
    HelperResult oversize = RunHelperAction(service.Endpoint(), "stop", "host", 8000);
    EXPECT_EQ(oversize.message, failedRead + std::to_string(kReplyTooLong));
    EXPECT_EQ(oversize.exitCode, -1);

    // This exchange completes, so exit code 7 is the service's own answer and not the -1 of a
    // broken connection.
    HelperResult refused = RunHelperAction(service.Endpoint(), "stop", "host", 8000);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.exitCode, 7);

    // The reply is 20000 ms away and the limit is 300 ms, so the client has to give up by itself.
    HelperResult slow = RunHelperAction(service.Endpoint(), "start", "host", 300);
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.exitCode, -1);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_EQ(slow.message, "ReadFile from service timed out after 300 ms");
    // Five calls made five requests: the broken exchanges reached the service too, and none was
    // retried.
    EXPECT_EQ(service.Requests().size(), 5u);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

}  // namespace
}  // namespace vesk::host
