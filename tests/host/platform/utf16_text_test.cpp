/*
 * Checks conversion between UTF-8 and UTF-16 in both directions: valid text must survive the round
 * trip, and malformed input must turn into U+FFFD, not fail or vanish.
 */
#include "host/platform/utf16_text.h"

#include <gtest/gtest.h>

namespace vesk::platform {
namespace {

TEST(Utf16Text, RoundTripsEveryPlane) {
    for (std::string text : {"", "xray.exe", "C:\\Program Files\\Vesk VPN\\vesk_vpn.exe",
                             "Ünïcode ✓ سلام Привет", "emoji 😀 outside the basic plane"}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string({0xD83D, 0xDE00}));
}

struct Malformed {
    std::string utf8;
    std::u16string expected;
};

class MalformedUtf8 : public ::testing::TestWithParam<Malformed> {};

// Each bad sequence becomes one replacement character; decoding resumes right after it.
TEST_P(MalformedUtf8, BecomesReplacementCharacters) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().expected);
}

// The expected counts are one U+FFFD per rejected byte: the three-byte surrogate gives three. The
// first literal is split because `\xFFb` would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf8,
    ::testing::Values(Malformed{"a\xFF"
                                "b",
                                u"a\uFFFDb"},
                      Malformed{"\xE2\x9C", u"\uFFFD\uFFFD"},                        // cut short
                      Malformed{"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong
                      Malformed{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},              // surrogate
                      Malformed{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}));  // > U+10FFFF

TEST(Utf16Text, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string({u'a', 0xD800, u'b'})),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string({0xDC00})), "\xEF\xBF\xBD");
    // A high surrogate at the very end has no partner to look at.
    EXPECT_EQ(Utf16ToUtf8(std::u16string({0xD83D})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vesk::platform
