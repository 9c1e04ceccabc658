#include "host/native/app_rules.h"

#include <gtest/gtest.h>

namespace vesk::host {
namespace {

struct ChoiceCase {
    std::string mode;
    std::vector<std::string> applications;
    bool chosenByUser;
};

class AppRulesChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Only programs the user listed in a routing mode make the core need sight of the user's
// programs; the host's own executable, put in for an empty allow-list, does not.
TEST_P(AppRulesChoice, TellsWhetherTheUserChosePrograms) {
    const ChoiceCase& c = GetParam();
    AppRules rules = NormalizeAppRules({c.mode, c.applications}, "/opt/vesk/vesk_vpn");
    EXPECT_EQ(rules.chosenByUser, c.chosenByUser);
}

INSTANTIATE_TEST_SUITE_P(Modes, AppRulesChoice,
                         ::testing::Values(ChoiceCase{"allow", {"/usr/bin/firefox"}, true},
                                           ChoiceCase{"block", {"/usr/bin/firefox"}, true},
                                           ChoiceCase{"disallow", {"firefox"}, true},
                                           ChoiceCase{"allow", {}, false},
                                           ChoiceCase{"block", {}, false},
                                           ChoiceCase{"", {"/usr/bin/firefox"}, false}));

TEST(NormalizeAppRules, AnEmptyAllowListKeepsOnlyTheHostOutOfTheTunnel) {
    AppRules rules = NormalizeAppRules({"allow", {}}, "/opt/vesk/vesk_vpn");
    EXPECT_EQ(rules.mode, "block");
    EXPECT_EQ(rules.applications, std::vector<std::string>{"/opt/vesk/vesk_vpn"});
}

}  // namespace
}  // namespace vesk::host
