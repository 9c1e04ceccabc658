// Password reset end to end: the request, the mail in the outbox, the backend's reset page (in
// a real browser and over plain HTTP), and what the new password changes.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/backend/backend_test.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/headless_chromium.h"

namespace vesk::testing {
namespace {

// The helpers cover one round: requestLink reads the link out of the outbox, submit posts the
// page's form to it without a browser, and signIn tells by its status which password holds. The
// link is absolute while api() takes paths, so the base URL is cut off its front.
class PasswordResetTest : public BackendTest {
protected:
    // Asks for a reset of `email` and answers the link of the mail that came for it.
    static std::string requestLink(const std::string& email) {
        const auto reply = api().post("/api/password/email", {{"email", email}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        // Stays empty when no mail fits. Callers check that before they cut the base URL off,
        // since substr past the end of a string throws.
        std::string link;
        const std::regex linkPattern(R"((http://\S+/password/reset/[A-Za-z0-9_-]+))");
        // Read once, with no waiting: the mail has to be in the outbox by the time the request is
        // answered.
        for (const auto& entry : std::filesystem::directory_iterator(backend().outbox())) {
            if (entry.path().extension() != ".eml") {
                continue;
            }
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            const auto mail = text.str();
            std::smatch match;
            // The line end after the address keeps a longer one from matching: without it, a mail
            // to an address ending in .org.uk could count for one ending in .org.
            if (mail.find("To: " + email + "\r\n") != std::string::npos &&
                std::regex_search(mail, match, linkPattern)) {
                EXPECT_TRUE(link.empty()) << "more than one mail for " << email;
                link = match[1];
            }
        }
        return link;
    }

    static Reply submit(const std::string& link, const std::string& password,
                        const std::string& confirmation) {
        // The values go into the body as they are, so callers encode them: "long%20enough%201"
        // sets the password that signIn then sends as "long enough 1".
        return api().send("POST", link.substr(backend().baseUrl().size()),
                          "password=" + password + "&password_confirmation=" + confirmation,
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
    }

    static int signIn(const Account& account, const std::string& password) {
        return api().post("/api/login", {{"email", account.email}, {"password", password}}).status;
    }
};

TEST_F(PasswordResetTest, TheLinkFromTheMailSetsANewPasswordInTheBrowser) {
    const auto program = HeadlessChromium::find();
    if (!program) {
        VESK_GTEST_CANNOT_RUN_HERE("chromium is not installed (scripts/install-deps installs it)");
    }
    const auto account = signUp();
    const auto link = requestLink(account.email);
    ASSERT_FALSE(link.empty()) << "no reset mail in " << backend().outbox();
    EXPECT_EQ(link.rfind(backend().baseUrl() + "/password/reset/", 0), 0u) << link;

    HeadlessChromium browser(*program);
    browser.open(link);
    ASSERT_TRUE(
        browser.waitUntil("document.readyState === 'complete' && "
                          "document.getElementById('reset-button') !== null",
                          std::chrono::seconds(30)))
        << "the reset page did not show its form";
    // One expression, run from left to right; the closing true is its value in place of the
    // undefined that click() returns.
    browser.evaluate(
        "document.getElementById('new-password').value = 'a new password 1', "
        "document.getElementById('confirm-password').value = 'a new password 1', "
        "document.getElementById('reset-button').click(), true");
    // The click loads another document, in which h1 may not be there yet; the null check keeps the
    // script from failing on textContent meanwhile.
    EXPECT_TRUE(
        browser.waitUntil("document.readyState === 'complete' && "
                          "document.querySelector('h1') !== null && "
                          "document.querySelector('h1').textContent === 'Password changed'",
                          std::chrono::seconds(30)))
        << "the browser did not reach the confirmation";

    EXPECT_EQ(signIn(account, "a new password 1"), 200);
    EXPECT_EQ(signIn(account, account.password), 401);
    // Both tokens date from the sign-up, so the reset has to end sessions that were already open.
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", account.refreshToken}}).status, 401);
    EXPECT_EQ(api().get("/api/me", account.accessToken).status, 401);
    // The link worked once.
    EXPECT_EQ(api().get(link.substr(backend().baseUrl().size())).status, 404);
}

TEST_F(PasswordResetTest, TheFormRefusesShortOrDifferentPasswordsAndKeepsTheLink) {
    const auto account = signUp();
    const auto link = requestLink(account.email);
    ASSERT_FALSE(link.empty());
    const auto page = api().get(link.substr(backend().baseUrl().size()));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);

    // Each refusal has one cause: the first pair agrees but has 5 characters, the second has 13
    // each and differs in the last.
    EXPECT_EQ(submit(link, "short", "short").status, 422);
    const auto different = submit(link, "long%20enough%201", "long%20enough%202");
    EXPECT_EQ(different.status, 422);
    EXPECT_NE(different.text.find("do not match"), std::string::npos);
    EXPECT_EQ(signIn(account, account.password), 200);

    // The same link after two refusals; once this succeeds it is spent, and the next try gets 404,
    // not 422.
    EXPECT_EQ(submit(link, "long%20enough%201", "long%20enough%201").status, 200);
    EXPECT_EQ(signIn(account, "long enough 1"), 200);
    EXPECT_EQ(submit(link, "other%20one%201", "other%20one%201").status, 404);
}

TEST_F(PasswordResetTest, AnExpiredOrMadeUpLinkShowsThatItIsNotValid) {
    const auto account = signUp();
    const auto link = requestLink(account.email);
    ASSERT_FALSE(link.empty());
    // Ages the stored reset instead of waiting for it to run out; the page and the form must each
    // notice.
    executeSql("UPDATE password_resets SET expires_at = 1 WHERE user_id = " +
               std::to_string(account.id));
    EXPECT_EQ(api().get(link.substr(backend().baseUrl().size())).status, 404);
    EXPECT_EQ(submit(link, "long%20enough%201", "long%20enough%201").status, 404);
    EXPECT_EQ(api().get("/password/reset/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").status, 404);
    EXPECT_EQ(signIn(account, account.password), 200);
}

TEST_F(PasswordResetTest, UnknownAddressesGetTheSameAnswerAndNoMail) {
    // requestLink itself expects status 200, so this covers the same answer as well as the missing
    // mail.
    EXPECT_TRUE(requestLink("nobody-here@example.org").empty());
}

}  // namespace
}  // namespace vesk::testing
