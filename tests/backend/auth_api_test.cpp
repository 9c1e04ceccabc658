// Sign-up, sign-in (password and code), token refresh, bearer headers and the current account.
#include <regex>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// Checks how the backend signs accounts up and in, and how long their tokens stay good. Typical
// tests sign up a fresh account and follow its access and refresh tokens through refresh,
// sign-out, expiry or disabling. Tables of bad sign-ups, bearer headers and NUL characters each
// run through one parameterized test. The last two tests start a backend process of their own,
// because they need startup settings that differ from the defaults.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

class AuthApiTest : public BackendTest {};

TEST_F(AuthApiTest, SignUpAnswersTokensAndTheAccount) {
    const auto email = uniqueEmail();
    const auto reply = api().post("/api/signup", {{"name", "Ada Lovelace"},
                                                  {"email", email},
                                                  {"password", "correct horse"},
                                                  {"device_uid", "signup-device-1"}});
    ASSERT_EQ(reply.status, 201) << reply.text;
    EXPECT_TRUE(reply.json["accessToken"].is_string());
    EXPECT_TRUE(reply.json["refreshToken"].is_string());
    EXPECT_NE(reply.json["accessToken"], reply.json["refreshToken"]);
    EXPECT_EQ(reply.json["expiresInMinutes"], 15);

    const auto& user = reply.json["user"];
    EXPECT_TRUE(user["id"].is_number_integer());
    // The pattern wants lower-case hex, the version digit 4 and a variant digit of 8, 9, a or b;
    // regex_match makes it cover the whole text.
    EXPECT_TRUE(std::regex_match(user["uuid"].get<std::string>(), kUuidV4));
    EXPECT_TRUE(user["code"].is_null());
    EXPECT_EQ(user["name"], "Ada Lovelace");
    EXPECT_EQ(user["email"], email);
    EXPECT_EQ(user["active"], true);
    EXPECT_EQ(user["is_admin"], false);
    EXPECT_TRUE(user["traffic_used"].is_number_integer());
    EXPECT_TRUE(user["traffic_limit"].is_number_integer());  // the free allowance
    EXPECT_EQ(user["subscription"], "free");
    for (const char* key :
         {"plan_id", "stripe_customer_id", "stripe_subscription_id", "subscription_started_at",
          "subscription_ends_at", "subscription_renewed_at", "subscription_canceled_at"}) {
        // The key must be present and null. Testing contains first matters, because operator[] on
        // a const JSON object must not be given a missing key.
        EXPECT_TRUE(user.contains(key) && user[key].is_null()) << key;
    }

    // The token from sign-up works at once, without a separate sign-in.
    const auto me = api().get("/api/me", reply.json["accessToken"]);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json["id"], user["id"]);
    EXPECT_EQ(me.json["uuid"], user["uuid"]);
}

// One refused sign-up. The label becomes part of the test name, so it must be unique and made of
// letters and digits; messagePart is text the answer's message must contain.
struct BadSignUp {
    const char* label;
    Json body;
    const char* messagePart;
};

class SignUpRefusalTest : public BackendTest, public ::testing::WithParamInterface<BadSignUp> {};

TEST_P(SignUpRefusalTest, AnswersUnprocessableWithAMessage) {
    const auto reply = api().post("/api/signup", GetParam().body);
    EXPECT_EQ(reply.status, 422) << reply.text;
    EXPECT_NE(reply.message().find(GetParam().messagePart), std::string::npos) << reply.text;
}

// Each row spoils one field and keeps the others acceptable, so the expected fragment shows which
// check refused it. The addresses differ, so a row accepted by mistake could not make a later one
// fail as a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpRefusalTest,
    ::testing::Values(
        BadSignUp{"NoName", {{"email", "x1@example.org"}, {"password", "long enough"}}, "name"},
        BadSignUp{"BlankName",
                  {{"name", "  "}, {"email", "x2@example.org"}, {"password", "long enough"}},
                  "name"},
        BadSignUp{"NameNotText",
                  {{"name", 5}, {"email", "x3@example.org"}, {"password", "long enough"}},
                  "name"},
        BadSignUp{"NotAnEmail",
                  {{"name", "A"}, {"email", "not-an-address"}, {"password", "long enough"}},
                  "email"},
        BadSignUp{"ShortPassword",
                  {{"name", "A"}, {"email", "x4@example.org"}, {"password", "short"}},
                  "password"},
        BadSignUp{"PasswordNotText",
                  {{"name", "A"}, {"email", "x5@example.org"}, {"password", 12345678}},
                  "password"},
        BadSignUp{"DeviceNotText",
                  {{"name", "A"},
                   {"email", "x6@example.org"},
                   {"password", "long enough"},
                   {"device_uid", Json::array()}},
                  "device_uid"}),
    [](const auto& info) { return info.param.label; });

TEST_F(AuthApiTest, SignUpRefusesAnAddressThatIsTakenInAnyLetterCase) {
    const auto account = signUp();
    std::string upper = account.email;
    for (auto& c : upper) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Name and password are acceptable here, which leaves the address as the reason for the
    // refusal.
    const auto reply =
        api().post("/api/signup", {{"name", "B"}, {"email", upper}, {"password", "another one"}});
    EXPECT_EQ(reply.status, 422);
    EXPECT_EQ(reply.message(), "The email has already been taken.");
}

TEST_F(AuthApiTest, LoginAcceptsOnlyTheRightPassword) {
    const auto account = signUp();
    const auto ok = api().post(
        "/api/login",
        {{"email", account.email}, {"password", account.password}, {"device_uid", "login-device"}});
    ASSERT_EQ(ok.status, 200) << ok.text;
    EXPECT_EQ(ok.json["user"]["id"], account.id);
    // Signing in issues a new access token instead of handing out the one from sign-up again.
    EXPECT_NE(ok.json["accessToken"], account.accessToken);

    // A well-formed request with bad credentials is a 401; missing or mistyped fields are a 422,
    // as the next test shows.
    const auto wrong =
        api().post("/api/login", {{"email", account.email}, {"password", "wrong!!!"}});
    EXPECT_EQ(wrong.status, 401);
    const auto unknown =
        api().post("/api/login", {{"email", "nobody@example.org"}, {"password", "wrong!!!"}});
    EXPECT_EQ(unknown.status, 401);
    // The same answer, so the endpoint cannot tell who has an account.
    EXPECT_EQ(wrong.message(), unknown.message());
    EXPECT_FALSE(wrong.message().empty());
}

TEST_F(AuthApiTest, LoginRefusesMissingOrMistypedFields) {
    EXPECT_EQ(api().post("/api/login", {{"email", "a@example.org"}}).status, 422);
    EXPECT_EQ(api().post("/api/login", {{"password", "something"}}).status, 422);
    EXPECT_EQ(api().post("/api/login", {{"email", 1}, {"password", "something"}}).status, 422);
    // A body that is valid JSON but not an object is refused like a missing field.
    EXPECT_EQ(api().post("/api/login", Json::array()).status, 422);
}

TEST_F(AuthApiTest, CodeSignInWorksForAccountsCreatedWithACode) {
    const auto code = uniqueText("Code");
    // The sign-up endpoint gives an account no code, so an administrator has to create this one.
    const auto created = api().post("/api/admin/users",
                                    {{"code", code},
                                     {"active", true},
                                     {"is_admin", false},
                                     {"plan_id", nullptr},
                                     {"subscription", "free"}},
                                    adminToken());
    ASSERT_EQ(created.status, 201) << created.text;

    std::string lower = code;
    for (auto& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Blanks around the code and its letter case are ignored: a code stored as "CodeX" would be
    // found by "  codex ". The answer shows the stored spelling, not the one sent.
    const auto reply = api().post("/api/login_by_code",
                                  {{"code", "  " + lower + " "}, {"device_uid", "code-dev"}});
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.json["user"]["code"], code);
    EXPECT_EQ(reply.json["user"]["id"], created.json["id"]);

    // A code of the right type that matches no account is a 401; a number or a missing code is a
    // 422.
    EXPECT_EQ(api().post("/api/login_by_code", {{"code", "NO-SUCH-CODE"}}).status, 401);
    EXPECT_EQ(api().post("/api/login_by_code", {{"code", 1234}}).status, 422);
    EXPECT_EQ(api().post("/api/login_by_code", Json::object()).status, 422);
}

TEST_F(AuthApiTest, RefreshRotatesBothTokensAndRetiresTheOldRefreshToken) {
    const auto account = signUp();
    const auto first = api().post("/api/refresh", {{"refresh_token", account.refreshToken}});
    ASSERT_EQ(first.status, 200) << first.text;
    const std::string access = first.json["accessToken"];
    const std::string refresh = first.json["refreshToken"];
    EXPECT_NE(access, account.accessToken);
    EXPECT_NE(refresh, account.refreshToken);
    EXPECT_EQ(first.json["expiresInMinutes"], 15);
    // Unlike sign-up and sign-in, a refresh answers without the account record.
    EXPECT_FALSE(first.json.contains("user"));
    EXPECT_EQ(api().get("/api/me", access).status, 200);

    // A refresh token works once; the refresh above has used it up.
    const auto reused = api().post("/api/refresh", {{"refresh_token", account.refreshToken}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_FALSE(reused.message().empty());

    // The old access token lapses at its own expiry, so requests sent just before the refresh
    // still go through.
    EXPECT_EQ(api().get("/api/me", account.accessToken).status, 200);
    // This comes after the reuse attempt on purpose: presenting the retired token did not end the
    // session, so its successor still works.
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", refresh}}).status, 200);
}

TEST_F(AuthApiTest, SignOutEndsTheSessionOrEverySessionOfTheAccount) {
    const auto account = signUp();
    // Opens a further session for the same account and returns its access and refresh tokens, in
    // that order.
    const auto signIn = [&account] {
        const auto reply =
            api().post("/api/login", {{"email", account.email}, {"password", account.password}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        return std::pair<std::string, std::string>(reply.json["accessToken"],
                                                   reply.json["refreshToken"]);
    };
    const auto [otherAccess, otherRefresh] = signIn();

    // The refresh token in the body picks the session to end; no bearer header is needed.
    const auto out = api().post("/api/logout", {{"refresh_token", account.refreshToken}});
    EXPECT_EQ(out.status, 200) << out.text;
    EXPECT_FALSE(out.message().empty());
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", account.refreshToken}}).status, 401);
    // Signing out cuts off the access token at once, whereas a refresh leaves the old one valid
    // until it expires.
    EXPECT_EQ(api().get("/api/me", account.accessToken).status, 401);
    // Another session of the account goes on; signing out again answers alike.
    EXPECT_EQ(api().get("/api/me", otherAccess).status, 200);
    // The session is already gone, yet status text and body stay the same, so a client can repeat
    // the call without special handling.
    EXPECT_EQ(api().post("/api/logout", {{"refresh_token", account.refreshToken}}).text, out.text);

    // The account now has two live sessions, other and third. Signing out with the third one's
    // token and all_sessions set must end both.
    const auto [thirdAccess, thirdRefresh] = signIn();
    ASSERT_EQ(
        api().post("/api/logout", {{"refresh_token", thirdRefresh}, {"all_sessions", true}}).status,
        200);
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", otherRefresh}}).status, 401);
    EXPECT_EQ(api().get("/api/me", otherAccess).status, 401);
    EXPECT_EQ(api().get("/api/me", thirdAccess).status, 401);

    EXPECT_EQ(api().post("/api/logout", Json::object()).status, 422);
    // The mistyped flag is reported as 422 although the token "x" is unknown too.
    EXPECT_EQ(api().post("/api/logout", {{"refresh_token", "x"}, {"all_sessions", "yes"}}).status,
              422);
}

TEST_F(AuthApiTest, RefreshRefusesUnknownAndMistypedTokens) {
    // A made-up token has the right type and so counts as a failed credential, 401; a number or a
    // missing field is a malformed request, 422.
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", "made-up-token"}}).status, 401);
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", 42}}).status, 422);
    EXPECT_EQ(api().post("/api/refresh", Json::object()).status, 422);
}

// One way to present a token. An empty header name means that no header is sent, and scheme
// carries its own trailing space because the token is appended directly.
struct HeaderCase {
    const char* label;
    const char* header;
    const char* scheme;
    bool useRealToken;
    int status;
};

class BearerHeaderTest : public BackendTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(BearerHeaderTest, DecidesTheStatus) {
    // Being static, the account is signed up for the first case run and shared by later ones in
    // the same process. That works because the cases just read with its token.
    static const auto account = signUp();
    const auto& c = GetParam();
    httplib::Headers headers;
    if (*c.header) {
        headers.emplace(c.header, std::string(c.scheme) +
                                      (c.useRealToken ? account.accessToken : "not-a-token"));
    }
    // Uses send, since get would build an Authorization header with the "Bearer " scheme itself.
    const auto reply = api().send("GET", "/api/me", "", headers);
    EXPECT_EQ(reply.status, c.status) << reply.text;
    if (c.status == 401) {
        EXPECT_FALSE(reply.message().empty());
    }
}

// The wrong-scheme row carries a real token, so the scheme alone causes its 401. The scheme name
// is matched in any letter case, and X-Authorization is accepted in place of Authorization.
INSTANTIATE_TEST_SUITE_P(
    Cases, BearerHeaderTest,
    ::testing::Values(HeaderCase{"Authorization", "Authorization", "Bearer ", true, 200},
                      HeaderCase{"XAuthorization", "X-Authorization", "Bearer ", true, 200},
                      HeaderCase{"LowerCaseScheme", "Authorization", "bearer ", true, 200},
                      HeaderCase{"NoHeader", "", "", true, 401},
                      HeaderCase{"UnknownToken", "Authorization", "Bearer ", false, 401},
                      HeaderCase{"OtherScheme", "Authorization", "Basic ", true, 401}),
    [](const auto& info) { return info.param.label; });

TEST_F(AuthApiTest, AnExpiredAccessTokenIsRefused) {
    const auto account = signUp();
    // Moves the expiry into the past instead of waiting out the lifetime. Access tokens point to a
    // session and not to an account, hence the subquery; the refresh token is left alone.
    executeSql(
        "UPDATE access_tokens SET expires_at = 1 WHERE session_id IN "
        "(SELECT id FROM sessions WHERE user_id = " +
        std::to_string(account.id) + ")");
    const auto reply = api().get("/api/me", account.accessToken);
    EXPECT_EQ(reply.status, 401);
    EXPECT_FALSE(reply.message().empty());
    // The refresh token still gets a new one.
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", account.refreshToken}}).status, 200);
}

TEST_F(AuthApiTest, ADisabledAccountLosesItsSessionsAndCannotSignIn) {
    const auto account = signUp();
    const auto path = "/api/admin/users/" + std::to_string(account.id) + "/toggle-active";
    // ASSERT, because the refusals below mean nothing unless the account is really off.
    ASSERT_EQ(api().post(path, Json::object(), adminToken()).json["active"], false);

    // Tokens issued before the account was disabled stop working at once, the refresh token
    // included.
    EXPECT_EQ(api().get("/api/me", account.accessToken).status, 401);
    EXPECT_EQ(api().post("/api/refresh", {{"refresh_token", account.refreshToken}}).status, 401);
    const auto login =
        api().post("/api/login", {{"email", account.email}, {"password", account.password}});
    // The right password for a disabled account gives 403, which sets it apart from the 401 for
    // wrong credentials.
    EXPECT_EQ(login.status, 403);
    EXPECT_FALSE(login.message().empty());

    // The same endpoint flips the flag back, after which the password works again.
    ASSERT_EQ(api().post(path, Json::object(), adminToken()).json["active"], true);
    EXPECT_EQ(
        api().post("/api/login", {{"email", account.email}, {"password", account.password}}).status,
        200);
}

TEST_F(AuthApiTest, PasswordResetAnswersAlikeForKnownAndUnknownAddresses) {
    const auto account = signUp();
    const auto known = api().post("/api/password/email", {{"email", account.email}});
    const auto unknown = api().post("/api/password/email", {{"email", "nobody@example.org"}});
    EXPECT_EQ(known.status, 200);
    // Whole bodies are compared, so no detail of the answer tells whether the address has an
    // account. A malformed address may be refused openly, as it can belong to nobody.
    EXPECT_EQ(known.text, unknown.text);
    EXPECT_EQ(api().post("/api/password/email", {{"email", "nonsense"}}).status, 422);
    EXPECT_EQ(api().post("/api/password/email", Json::object()).status, 422);
}

TEST_F(AuthApiTest, AccountEndpointsNeedASignedInCaller) {
    // Calling get without a token sends no bearer header, so these requests arrive as signed out.
    for (const char* path : {"/api/me", "/api/user/stats", "/api/user/usage-total",
                             "/api/account/subscription-history"}) {
        const auto reply = api().get(path);
        EXPECT_EQ(reply.status, 401) << path;
        EXPECT_FALSE(reply.message().empty()) << path;
    }
}

// One request with a NUL character in it. A null body means that none is sent, as for the search,
// which carries the NUL in its path.
struct NulCase {
    const char* label;
    const char* method;
    std::string path;
    Json body;
    bool asAdmin;
};

class NulCharacterTest : public BackendTest, public ::testing::WithParamInterface<NulCase> {};

// Both engines would store different things (PostgreSQL text ends at the NUL), and a sign-in
// would find the account under another throttle key: refused before it gets anywhere.
TEST_P(NulCharacterTest, IsRefusedAsUnprocessable) {
    const auto& c = GetParam();
    const auto reply = api().send(c.method, c.path, c.body.is_null() ? "" : c.body.dump(),
                                  ApiClient::bearer(c.asAdmin ? adminToken() : ""));
    EXPECT_EQ(reply.status, 422) << reply.text;
    EXPECT_NE(reply.message().find("NUL"), std::string::npos) << reply.text;
}

// The lengths are given because a string built from a bare literal would end at the NUL. For the
// email that is 16 characters, the NUL and "x", making 18; the name is 3 + 1 + 8 = 12 and the
// device 6 + 1 + 4 = 11. The query uses %00 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, NulCharacterTest,
    ::testing::Values(NulCase{"SignInEmail",
                              "POST",
                              "/api/login",
                              {{"email", std::string("demo@example.com\0x", 18)},
                               {"password", "demo-password-1"}},
                              false},
                      NulCase{"SignUpName",
                              "POST",
                              "/api/signup",
                              {{"name", std::string("Ada\0Lovelace", 12)},
                               {"email", "nul-name@example.org"},
                               {"password", "long enough"}},
                              false},
                      NulCase{"DeviceUid",
                              "POST",
                              "/api/device/register",
                              {{"device_uid", std::string("device\0tail", 11)}},
                              false},
                      NulCase{"AdminSearch", "GET", "/api/admin/users?search=demo%00x", nullptr,
                              true}),
    [](const auto& info) { return info.param.label; });

// PostgreSQL's citext folds letters beyond ASCII in a UTF-8 locale (KELVIN SIGN is "k"); the
// throttle must count such a spelling against the account it signs in to.
TEST(FoldedEmail, AThrottledAccountStaysThrottledUnderEverySpellingTheDatabaseMatches) {
    // Declared before the backend and therefore destroyed after it, so the database server
    // outlives the process that uses it. It stays empty when the tests do not run on PostgreSQL.
    std::unique_ptr<TestPostgres> postgres;
    BackendProcess::Setup setup;
    setup.throttleSignIns = true;
    if (BackendProcess::onPostgres()) {
        postgres = std::make_unique<TestPostgres>();
        postgres->start();
        // PostgreSQL allows a new encoding or locale just when copying from template0, since other
        // templates may hold data that depends on their own.
        BackendTest::executeSql(postgres->url(),
                                "CREATE DATABASE folded TEMPLATE template0 ENCODING 'UTF8' "
                                "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'");
        setup.database = postgres->url();
        // Swaps the database name and keeps the options: the nine characters "/postgres" become
        // "/folded" and the question mark stays. If the URL lacked "/postgres?", replace would
        // throw.
        setup.database.replace(setup.database.find("/postgres?"), 9, "/folded");
    }
    BackendProcess backend(setup);
    ApiClient client(backend.host(), backend.port());
    const std::string password = "kim's password";
    ASSERT_EQ(client
                  .post("/api/signup",
                        {{"name", "Kim"}, {"email", "kim@example.org"}, {"password", password}})
                  .status,
              201);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(BackendTest::postFrom(backend, "127.0.7." + std::to_string(i + 1), "/api/login",
                                        {{"email", "kim@example.org"}, {"password", "wrong one"}})
                      .status,
                  401);
    }
    // A fresh address and the right password leave the account's own failure count as the cause of
    // a 429.
    const auto kelvin =
        BackendTest::postFrom(backend, "127.0.7.100", "/api/login",
                              {{"email", "\u212Aim@example.org"}, {"password", password}});
    // SQLite's NOCASE folds ASCII only: there the spelling names no account at all.
    EXPECT_EQ(kelvin.status, BackendProcess::onPostgres() ? 429 : 401) << kelvin.text;
    // Plain ASCII capitals are folded by both databases, so this spelling is throttled on either
    // one, again from an unused address and with the right password.
    EXPECT_EQ(BackendTest::postFrom(backend, "127.0.7.101", "/api/login",
                                    {{"email", "KIM@EXAMPLE.ORG"}, {"password", password}})
                  .status,
              429);
}

TEST(TokenLifetimeOption, SetsTheLifetimeOfIssuedTokens) {
    // The administrator's credentials come from the same setup that starts the process, so the
    // test can sign in without creating an account.
    BackendProcess::Setup setup;
    setup.extraArguments = {"--token-lifetime", "42"};
    BackendProcess backend(setup);
    ApiClient client(backend.host(), backend.port());
    const auto login =
        client.post("/api/login", {{"email", setup.adminEmail}, {"password", setup.adminPassword}});
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(login.json["expiresInMinutes"], 42);
    const auto refreshed =
        client.post("/api/refresh", {{"refresh_token", login.json["refreshToken"]}});
    // The configured 42 minutes replace the usual 15 for refreshed tokens as well as for those
    // from sign-in.
    EXPECT_EQ(refreshed.json["expiresInMinutes"], 42);
}

}  // namespace
}  // namespace vesk::testing
