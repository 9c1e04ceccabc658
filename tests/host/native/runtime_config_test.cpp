/*
 * Checks how BuildRuntimeConfig turns a tunnel configuration, a mode and a list of applications
 * into the JSON text the core runs on. Most tests parse the result again and look at single
 * members, while the first compares the whole text so that key order and spacing count too. One
 * parameterised suite covers the effect of the mode on outbound order and routing rules, another
 * the kind of exception that unusable input raises. Inputs come from the shared sample document or
 * from short literals.
 */
#include "host/native/runtime_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/sample_tunnel_config.h"

namespace vesk::host {
namespace {

using nlohmann::json;

// The tags in document order. The const operator[] does not insert missing members, so the
// document must hold outbounds and each of them a tag.
std::vector<std::string> Tags(const json& document) {
    std::vector<std::string> tags;
    for (const json& outbound : document["outbounds"])
        tags.push_back(outbound["tag"]);
    return tags;
}

TEST(BuildRuntimeConfig, WritesCompactSortedJsonWithDefaultOutbounds) {
    // The keys are out of order on purpose and direct and block are absent. The result sorts the
    // keys, fills in the two missing outbounds and drops dns-out, which is none of the three that
    // are kept. The umlauts stay as UTF-8 while the control character stays escaped.
    std::string input = R"({"z":1,"outbounds":[{"tag":"proxy","protocol":"vless"},)"
                        R"({"tag":"dns-out","protocol":"dns"}],"a":"Grüße\u0001"})";
    EXPECT_EQ(BuildRuntimeConfig(input, "block", {}),
              R"({"a":"Grüße\u0001","outbounds":[{"protocol":"vless","tag":"proxy"},)"
              R"({"protocol":"freedom","settings":{},"tag":"direct"},)"
              R"({"protocol":"blackhole","settings":{},"tag":"block"}],)"
              R"("routing":{"domainStrategy":"IPIfNonMatch","rules":[)"
              R"({"outboundTag":"block","protocol":["bittorrent"],"type":"field"}]},"z":1})");
}

// One mode and application list, with the outbound order and the application rule they must lead
// to.
struct ModeCase {
    std::string mode;
    std::vector<std::string> applications;
    std::vector<std::string> outbounds;
    json appRule;  // null when there is none
};

class RuntimeConfigMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RuntimeConfigMode, OrdersOutboundsAndAddsTheApplicationRule) {
    const ModeCase& c = GetParam();
    json document =
        json::parse(BuildRuntimeConfig(testing::SampleTunnelConfig(), c.mode, c.applications));
    EXPECT_EQ(Tags(document), c.outbounds);
    json bittorrent = {{"type", "field"}, {"protocol", {"bittorrent"}}, {"outboundTag", "block"}};
    // The application rule has to come before the bittorrent one, because the core takes the first
    // rule that matches. json::array keeps the one-rule case a list as well.
    json expectedRules =
        c.appRule.is_null() ? json::array({bittorrent}) : json::array({c.appRule, bittorrent});
    EXPECT_EQ(document["routing"]["rules"], expectedRules);
    EXPECT_EQ(document["routing"]["domainStrategy"], "IPIfNonMatch");
}

const std::vector<std::string> kApps = {"C:\\Apps\\browser.exe", "game.exe"};
json AppRule(const std::string& tag) {
    return {{"type", "field"}, {"process", kApps}, {"outboundTag", tag}};
}

// The first outbound takes the traffic no rule matches. With "allow" that is direct, and the
// listed applications are sent to proxy; the other modes put proxy first, and "disallow" and
// "block" send the listed applications direct. An empty list adds no rule but keeps the mode's
// order. Modes are compared with case, so "Allow" gets the default order and no rule, even though
// applications are given.
INSTANTIATE_TEST_SUITE_P(
    Modes, RuntimeConfigMode,
    ::testing::Values(ModeCase{"allow", kApps, {"direct", "proxy", "block"}, AppRule("proxy")},
                      ModeCase{"allow", {}, {"direct", "proxy", "block"}, nullptr},
                      ModeCase{"disallow", kApps, {"proxy", "direct", "block"}, AppRule("direct")},
                      ModeCase{"block", kApps, {"proxy", "direct", "block"}, AppRule("direct")},
                      ModeCase{"block", {}, {"proxy", "direct", "block"}, nullptr},
                      ModeCase{"Allow", kApps, {"proxy", "direct", "block"}, nullptr},
                      ModeCase{"", kApps, {"proxy", "direct", "block"}, nullptr}));

TEST(BuildRuntimeConfig, KeepsEverythingElseAndTheLastOfEachTag) {
    json input = testing::SampleTunnelConfigDocument();
    input["routing"]["balancers"] = json::array({{{"tag", "b"}}});
    // A second outbound tagged proxy, placed after the sample's own. The later one wins, so trojan
    // is expected at index 0 and the output has no duplicate of the tag.
    input["outbounds"].push_back({{"tag", "proxy"}, {"protocol", "trojan"}});
    json output = json::parse(BuildRuntimeConfig(input.dump(), "block", {}));

    EXPECT_EQ(output["outbounds"][0]["protocol"], "trojan");
    EXPECT_EQ(output["outbounds"][1], input["outbounds"][1]);  // the input's own direct
    EXPECT_EQ(output["outbounds"][2], input["outbounds"][2]);  // and block
    EXPECT_EQ(output["routing"]["balancers"], input["routing"]["balancers"]);
    for (const char* member : {"log", "dns", "inbounds", "policy"})
        EXPECT_EQ(output[member], input[member]) << member;
}

// On Linux the service's routing tells the core's own connections by this mark.
TEST(BuildRuntimeConfig, MarksEveryOutboundOnlyWhenAsked) {
    // The mark has to be merged into streamSettings, not put in their place: the proxy's
    // realitySettings must survive next to the new sockopt.
    json input = testing::SampleTunnelConfigDocument();
    json marked = json::parse(BuildRuntimeConfig(input.dump(), "block", {}, 0x7665));
    for (const json& outbound : marked["outbounds"])
        EXPECT_EQ(outbound["streamSettings"]["sockopt"]["mark"], 0x7665) << outbound["tag"];
    // What the proxy's transport settings held stays.
    EXPECT_EQ(marked["outbounds"][0]["streamSettings"]["realitySettings"],
              input["outbounds"][0]["streamSettings"]["realitySettings"]);

    // Without the fourth argument nothing is added, not even an empty streamSettings on the direct
    // outbound, which has none of its own.
    json unmarked = json::parse(BuildRuntimeConfig(input.dump(), "block", {}));
    EXPECT_EQ(unmarked["outbounds"][0]["streamSettings"], input["outbounds"][0]["streamSettings"]);
    EXPECT_FALSE(unmarked["outbounds"][1].contains("streamSettings"));
}

TEST(BuildRuntimeConfig, ReplacesARoutingThatIsNoObject) {
    // Each entry is raw JSON text spliced in as the routing value: a string, an array, null and a
    // number. All are discarded for a new object whose two members are domainStrategy and rules.
    for (const char* routing : {"\"text\"", "[1]", "null", "7"}) {
        std::string input =
            std::string(R"({"outbounds":[{"tag":"proxy"}],"routing":)") + routing + "}";
        json output = json::parse(BuildRuntimeConfig(input, "block", {}));
        EXPECT_EQ(output["routing"].size(), 2u) << routing;
        EXPECT_EQ(output["routing"]["domainStrategy"], "IPIfNonMatch");
    }
}

// Parse and Type stand for the JSON library's own exceptions, Message for a std::runtime_error
// with a text of ours.
enum class Failure { Parse, Type, Message };

struct BadInput {
    std::string name;
    std::string configuration;
    std::vector<std::string> applications;
    Failure failure;
    // The library's wording is not compared, so those cases leave this empty.
    std::string message;  // for Failure::Message
};

class RuntimeConfigBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(RuntimeConfigBadInput, RaisesTheLibrarysErrorOrOurs) {
    const BadInput& c = GetParam();
    // The library's exceptions derive from std::exception and not from std::runtime_error, so the
    // three handlers cannot take each other's errors. An exception of another kind leaves the body
    // and fails the test.
    try {
        BuildRuntimeConfig(c.configuration, "allow", c.applications);
        FAIL() << "no error";
    } catch (const json::parse_error& error) {
        EXPECT_EQ(c.failure, Failure::Parse) << error.what();
    } catch (const json::type_error& error) {
        EXPECT_EQ(c.failure, Failure::Type) << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(c.failure, Failure::Message) << error.what();
        EXPECT_EQ(error.what(), c.message);
    }
}

// A null document counts as an object without outbounds, while an array or a text is a type error.
// A bad entry is an error even after a good proxy, as with the tag 5, but an outbound with no tag
// at all is passed over. The lone byte C3 in an application name gets past parsing, since it is
// not part of the configuration text, and is refused when the result is written out as JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeConfigBadInput,
    ::testing::Values(
        BadInput{"Empty", "", {}, Failure::Parse, ""},
        BadInput{"NotJson", "{outbounds:", {}, Failure::Parse, ""},
        BadInput{"CommentsAreNotJson", "// x\n{}", {}, Failure::Parse, ""},
        BadInput{"InvalidUtf8InText", "{\"a\":\"\xFF\"}", {}, Failure::Parse, ""},
        BadInput{"Array", "[]", {}, Failure::Type, ""},
        BadInput{"Text", "\"config\"", {}, Failure::Type, ""},
        BadInput{"Null", "null", {}, Failure::Message, "Config missing outbounds"},
        BadInput{"NoOutbounds", "{}", {}, Failure::Message, "Config missing outbounds"},
        BadInput{"EmptyOutbounds",
                 R"({"outbounds":[]})",
                 {},
                 Failure::Message,
                 "Config missing outbounds"},
        BadInput{"OutboundsObject",
                 R"({"outbounds":{"tag":"proxy"}})",
                 {},
                 Failure::Message,
                 "Config missing outbounds"},
        BadInput{"OutboundNoObject", R"({"outbounds":[{"tag":"proxy"},1]})", {}, Failure::Type, ""},
        BadInput{
            "TagNoText", R"({"outbounds":[{"tag":"proxy"},{"tag":5}]})", {}, Failure::Type, ""},
        BadInput{"NoProxy",
                 R"({"outbounds":[{"tag":"direct"},{}]})",
                 {},
                 Failure::Message,
                 "Config missing proxy outbound"},
        BadInput{"InvalidUtf8Application",
                 R"({"outbounds":[{"tag":"proxy"}]})",
                 {"a\xC3"},
                 Failure::Type,
                 ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vesk::host
