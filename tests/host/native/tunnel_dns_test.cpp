/*
 * Checks AnswerDnsInCore, which rewrites the output of BuildRuntimeConfig so that the core itself
 * answers the tunnel's DNS queries. Each case sets the resolvers in the sample document, builds
 * the runtime configuration with a mark and passes it on, then compares the resolvers kept, those
 * reported as refused, the new first rule and the new last outbound. A document without inbounds
 * must come back unchanged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/native/runtime_config.h"
#include "host/native/tunnel_dns.h"
#include "tests/support/sample_tunnel_config.h"

namespace vesk::host {
namespace {

using nlohmann::json;

struct ResolverCase {
    const char* name;
    json servers;  // the document's dns.servers; null: no dns member at all
    // The dns.servers expected in the result.
    json used;
    // What is left out of the result, as text and in the order of the document.
    std::vector<std::string> refused;
};

class AnswerDnsInCoreTest : public ::testing::TestWithParam<ResolverCase> {};

TEST_P(AnswerDnsInCoreTest, CapturesPortFiftyThreeOfTheTunnelAndAsksOnlyAddresses) {
    const ResolverCase& c = GetParam();
    json input = testing::SampleTunnelConfigDocument();
    if (c.servers.is_null())
        input.erase("dns");
    else
        input["dns"]["servers"] = c.servers;
    // AnswerDnsInCore is given no mark of its own, yet the dns-out outbound it appends must carry
    // the same one as the outbounds built here.
    const std::string marked = BuildRuntimeConfig(input.dump(), "block", {}, 0x7665);

    std::vector<std::string> refused;
    json output = json::parse(AnswerDnsInCore(marked, refused));

    EXPECT_EQ(output["dns"]["servers"], c.used);
    EXPECT_EQ(refused, c.refused);
    // Ahead of every other rule, so that no query of the tunnel goes anywhere else.
    EXPECT_EQ(output["routing"]["rules"][0], (json{{"type", "field"},
                                                   {"inboundTag", {"tun-in"}},
                                                   {"port", "53"},
                                                   {"outboundTag", "dns-out"}}));
    // Exactly one rule is added, so the rules already there are not replaced.
    EXPECT_EQ(output["routing"]["rules"].size(),
              json::parse(marked)["routing"]["rules"].size() + 1);
    // The first outbound stays the one unmatched traffic takes.
    EXPECT_EQ(output["outbounds"][0]["tag"], "proxy");
    EXPECT_EQ(output["outbounds"].back(),
              (json{{"tag", "dns-out"},
                    {"protocol", "dns"},
                    {"settings", json::object()},
                    {"streamSettings", {{"sockopt", {{"mark", 0x7665}}}}}}));
}

// Only entries that give an IP address are kept; a server object is kept whole, with its port.
// When none remain, the two default addresses are used. The number 7 is no address and is reported
// as the text "7".
INSTANTIATE_TEST_SUITE_P(
    Resolvers, AnswerDnsInCoreTest,
    ::testing::Values(
        ResolverCase{"addresses", {"9.9.9.9", "2620:fe::fe"}, {"9.9.9.9", "2620:fe::fe"}, {}},
        ResolverCase{"a name among them", {"dns.example", "9.9.9.9"}, {"9.9.9.9"}, {"dns.example"}},
        ResolverCase{"only what is no address",
                     {"https://dns.example/dns-query", "localhost", 7},
                     {"1.1.1.1", "8.8.8.8"},
                     {"https://dns.example/dns-query", "localhost", "7"}},
        ResolverCase{"a server object",
                     {{{"address", "9.9.9.9"}, {"port", 5353}}},
                     {{{"address", "9.9.9.9"}, {"port", 5353}}},
                     {}},
        ResolverCase{"none", json::array(), {"1.1.1.1", "8.8.8.8"}, {}},
        ResolverCase{"no dns member", nullptr, {"1.1.1.1", "8.8.8.8"}, {}}),
    [](const ::testing::TestParamInfo<ResolverCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "a name among them"
        // becomes a_name_among_them. The cast matters because isalnum is undefined for negative
        // char values.
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(AnswerDnsInCore, LeavesADocumentWithoutATunnelAsItIs) {
    json input = testing::SampleTunnelConfigDocument();
    input.erase("inbounds");
    std::vector<std::string> refused;
    // Whole texts are compared, so the resolvers, rules and outbounds must be untouched too.
    EXPECT_EQ(AnswerDnsInCore(input.dump(), refused), input.dump());
}

}  // namespace
}  // namespace vesk::host
