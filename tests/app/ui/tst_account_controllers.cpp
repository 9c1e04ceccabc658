// The controllers of the sign-in, sign-up, account and subscription screens over the real state
// objects and a scripted backend on 127.0.0.1: the form rules, the purchase poll and its mended
// faults, the plan and date rules, and a backend that fails.
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <atomic>

#include "app/providers/subscription_history_provider.h"
#include "app/providers/user_usage_provider.h"
#include "app/services/url_opener.h"
#include "app/ui/account/account_page_controller.h"
#include "app/ui/account/sign_in_controller.h"
#include "app/ui/account/sign_up_controller.h"
#include "app/ui/screens/subscription_screen_controller.h"
#include "tests/app/ui/ui_fixture.h"
#include "tests/support/raw_failure_text.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/tcp_probe_targets.h"

using namespace vesk;
using testing::RecordingUrlOpener;
using testing::TestHttpServer;
using testing::UiFixture;

using testing::kRawFailureText;

namespace {

// A user as the backend sends it, on the free plan. Members given in `subscription` override the
// defaults or add to them: account({{"plan_id", 2}}) keeps "free" and gains a plan id.
Json account(const Json& subscription = Json::object()) {
    Json user = {{"id", 7},          {"uuid", "user-7"}, {"name", "Ann"},
                 {"email", "a@x.y"}, {"active", true},   {"subscription", "free"}};
    user.update(subscription);
    return user;
}

// Counted from now in UTC, so the text carries its zone. A negative count gives a moment already
// past, as isoIn(-1) does for a plan that has run out.
QString isoIn(qint64 days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate);
}

// The tests lean on these values: id 2 is the paid plan an account may hold, 999 cents shows as
// $9.99, and "price_monthly" is what a checkout is started with.
const Json kPlans = Json::array(
    {{{"id", 1}, {"key", "free"}, {"name", "Free"}, {"price_cents", 0}, {"interval", "month"}},
     {{"id", 2},
      {"key", "premium_monthly"},
      {"name", "Premium Monthly"},
      {"price_cents", 999},
      {"interval", "month"},
      {"stripe_price_id", "price_monthly"}}});

// An absent key reads as an empty text, so the comparison in the test fails with both values shown
// instead of the lookup throwing.
QString text(const Json& body, const char* key) {
    return QString::fromStdString(body.value(key, std::string()));
}

// Every call the account screens make.
const std::pair<const char*, const char*> kAccountRoutes[] = {
    {"POST", "/api/login"},
    {"POST", "/api/login_by_code"},
    {"POST", "/api/signup"},
    {"POST", "/api/password/email"},
    {"GET", "/api/me"},
    {"GET", "/api/plans"},
    {"POST", "/api/stripe/checkout"},
    {"GET", "/api/user/usage-total"},
    {"POST", "/api/device/usage"},
    {"GET", "/api/account/subscription-history"},
};

// The ways a backend lets the account screens down: not there, too slow, or answering what they
// cannot use. "down" and "no answer in time" need no reply; the other rows answer every call
// with the row's reply. `signInText` is the sign-in failure expected, "" where any text will do
// (a body that is no JSON fails with the decoder's own text). A reset request asks for nothing
// but a success status, so a 200 that holds any JSON passes.
void addBadBackendRows() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("signInText");
    QTest::addColumn<bool>("resetPasses");
    // useBadBackend() handles this kind before it looks at the reply, so the other values are
    // placeholders apart from the two expectations at the end.
    QTest::newRow("down") << "down" << 0 << ""
                          << "" << 0 << "" << false;
    // The reply is a good one but comes after 3000 ms, ten times the 300 ms limit that
    // useBadBackend() sets for this kind, so the request fails before the 200 can arrive.
    QTest::newRow("no answer in time") << "no answer in time" << 200 << "{}"
                                       << "application/json" << 3000 << "" << false;
    // Slow but within the limit, since the timeout is not shortened for this kind. The 503 is
    // therefore read, and the form shows the app's words for an unreachable service, not the
    // message in the body.
    QTest::newRow("slow refusal") << "reply" << 503 << R"({"message":"Try again later"})"
                                  << "application/json" << 1500
                                  << "Can't reach the Vesk service. Your internet may be fine; "
                                     "try again shortly."
                                  << false;
    QTest::newRow("proxy error page")
        << "reply" << 502 << "<html><body><h1>502 Bad Gateway</h1></body></html>"
        << "text/html" << 0 << "" << false;
    QTest::newRow("HTML with success")
        << "reply" << 200 << "<!doctype html><html><body>Welcome</body></html>"
        << "text/html" << 0 << "" << false;
    // Parses as JSON but has the wrong shape: whatever needs an object or a list of plans must
    // fail, while the reset request, which looks at the status, passes.
    QTest::newRow("list for an object") << "reply" << 200 << "[1,2]"
                                        << "application/json" << 0 << "" << true;
    // The two raw strings join into one object. Each member has a name some screen reads and a
    // type it cannot use, such as a number for the token and a text for the list of plans.
    QTest::newRow("members of the wrong type")
        << "reply" << 200
        << R"({"accessToken":5,"user":"x","url":7,"download_bytes":"lots","upload_bytes":[],)"
           R"("devices_count":{},"plans":"none"})"
        << "application/json" << 0 << "" << true;
}

// The account page's controller over the fixture's state objects, with usage totals and history
// providers of its own.
struct AccountPageParts {
    explicit AccountPageParts(UiFixture& fixture)
        : userUsage(fixture.state->environment()), history(fixture.state->environment()) {
        // The providers are handed over before any load() call, because the page reaches the
        // backend through them.
        page.setAuthProvider(fixture.auth);
        page.setProperty("apiProvider", QVariant::fromValue(fixture.api));
        page.setProperty("userUsageProvider", QVariant::fromValue(&userUsage));
        page.setProperty("deviceUsageProvider", QVariant::fromValue(fixture.deviceUsage));
        page.setProperty("subscriptionHistoryProvider", QVariant::fromValue(&history));
    }

    // Members are destroyed in reverse order, so the page goes first, while the two providers it
    // points to still exist. Keep the page last.
    UserUsageProvider userUsage;
    SubscriptionHistoryProvider history;
    AccountPageController page;
};

}  // namespace

// Qt Test runs all of these on one object, so anything kept in a member outlives a single test.
// init() and cleanup() therefore give each test function, and each data row, a fixture of its own.
class TestAccountControllers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signInFormRules_data();
    void signInFormRules();
    void signInSendsThePasswordAsTypedAndShowsTheFailure();
    void signUpKeepsBlanksOfThePassword();
    void resetRequestChecksTheAddressFirst();

    void priceAndButtonFollowThePlanAndTheAccount();
    void checkoutAddressMustBeSafeToOpen_data();
    void checkoutAddressMustBeSafeToOpen();
    void checkoutRefusals_data();
    void checkoutRefusals();
    void alreadyActivePlanIsNotTakenForThePurchase();
    void renewalOfTheSamePlanCountsOnceTheEndMovesOn();
    void checksDoNotOverlap();
    void plansThatCannotBeReadSayFailedToLoadPlans_data();
    void plansThatCannotBeReadSayFailedToLoadPlans();

    void currentPlanByIdThenKey();
    void dateAndPriceRules_data();
    void dateAndPriceRules();
    void eachSectionFailsOnItsOwn();

    void formsReportABadBackendAndStayUsable_data();
    void formsReportABadBackendAndStayUsable();
    void accountPageReportsABadBackendInEverySection_data();
    void accountPageReportsABadBackendInEverySection();
    void plansScreenReportsABadBackend_data();
    void plansScreenReportsABadBackend();
    void plansScreenKeepsItsPlansThroughAnOutage_data();
    void plansScreenKeepsItsPlansThroughAnOutage();
    void planCardsShowWhatOddPlansHold_data();
    void planCardsShowWhatOddPlansHold();

private:
    // A screen wired to the fixture, with its first load of the plans already started when it is
    // returned. Register the answer for /api/plans before calling it.
    std::unique_ptr<SubscriptionScreenController> subscriptionScreen();
    // Makes the backend misbehave as the row of addBadBackendRows() says.
    void useBadBackend();

    // Held by pointer because it is rebuilt for each row, and because useBadBackend() may put one
    // with another address in its place.
    std::unique_ptr<UiFixture> fixture_;
    // Notes the addresses it is asked to open, so no browser starts. It is shared by all tests,
    // which is why init() empties its list.
    RecordingUrlOpener opener_;
    // Supplies a port on which connections are refused, used for the "down" row.
    testing::RefusingPort closedPort_;
};

void TestAccountControllers::init() {
    fixture_ = std::make_unique<UiFixture>();
    fixture_->knowDeviceUid();
    // Without this a page opened by an earlier row would count in the next one, and checks such as
    // "one address opened" would fail.
    opener_.opened.clear();
}

void TestAccountControllers::cleanup() {
    fixture_.reset();
}

// The order matters: providers, opener and poll interval are set first, because
// componentComplete() starts loading the plans through them.
std::unique_ptr<SubscriptionScreenController> TestAccountControllers::subscriptionScreen() {
    auto screen = std::make_unique<SubscriptionScreenController>();
    screen->setProperty("apiProvider", QVariant::fromValue(fixture_->api));
    screen->setAuthProvider(fixture_->auth);
    // The type is spelled out so that the variant holds the base class pointer; left to deduction
    // it would hold a RecordingUrlOpener*, a different type to the property system.
    screen->setProperty("urlOpener", QVariant::fromValue<UrlOpener*>(&opener_));
    // A tick every 20 ms lets a test see many checks of the account in a short time.
    screen->setPollInterval(20);
    screen->componentComplete();
    return screen;
}

void TestAccountControllers::signInFormRules_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("passwordError");
    // The expected errors are the identifiers the controller gives, not sentences for the user. An
    // empty one means that the field passed.
    QTest::newRow("no at sign") << "ann.example.com"
                                << "secret1"
                                << "enterAValidEmail"
                                << "";
    QTest::newRow("a lone at sign passes") << "@"
                                           << "secret1"
                                           << ""
                                           << "";
    // One short of the minimum of six; the address is valid, so the password alone is at fault.
    QTest::newRow("five characters") << "a@b"
                                     << "12345"
                                     << ""
                                     << "min6Chars";
    // Blanks count towards the six characters, because the password is not trimmed before it is
    // measured.
    QTest::newRow("six blanks pass") << "a@b"
                                     << "      "
                                     << ""
                                     << "";
}

// The rules are applied inside submitEmail(), so the errors are read right after the call. A form
// with an error sends nothing, one without sends exactly one request.
void TestAccountControllers::signInFormRules() {
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, emailError);
    QFETCH(QString, passwordError);
    SignInController controller;
    controller.setProperty("authProvider", QVariant::fromValue(fixture_->auth));
    // A refusal is enough here: it ends the request of a valid form without signing the account
    // in.
    fixture_->backend.on("POST", "/api/login", TestHttpServer::Reply{401, "{}"});
    controller.submitEmail(email, password, false);
    QCOMPARE(controller.emailError(), emailError);
    QCOMPARE(controller.passwordError(), passwordError);
    const bool valid = emailError.isEmpty() && passwordError.isEmpty();
    // The request of a valid form runs on after submitEmail() returns; counting before it ends
    // could still find none.
    if (valid)
        QTRY_VERIFY(!fixture_->auth->isLoading());
    QCOMPARE(fixture_->backend.requestsTo("/api/login").size(), valid ? 1u : 0u);
}

void TestAccountControllers::signInSendsThePasswordAsTypedAndShowsTheFailure() {
    SignInController controller;
    controller.setProperty("authProvider", QVariant::fromValue(fixture_->auth));
    fixture_->backend.on("POST", "/api/login",
                         TestHttpServer::Reply{401, R"({"message":"Invalid email or password."})"});
    // The blanks show which field is trimmed: the address loses its outer ones, while the password
    // must reach the backend with all of its own.
    controller.submitEmail(QStringLiteral("  ann@example.com "), QStringLiteral(" pass word "),
                           true);
    // A second press while the first runs sends nothing more.
    controller.submitCode(QStringLiteral("ABC"));
    // For a refused sign-in the form shows the app's own wording, not the message in the reply.
    QTRY_COMPARE(controller.errorText(), QStringLiteral("Wrong e-mail or password."));
    // The two ways to sign in keep separate failure texts, so a wrong password must not appear
    // beside the code field.
    QCOMPARE(controller.codeFailure(), QString());
    const auto sent = fixture_->backend.requestsTo("/api/login");
    // QCOMPARE leaves the test when it fails, so front() below runs with a request present.
    QCOMPARE(sent.size(), 1u);
    const Json body = Json::parse(sent.front().body);
    QCOMPARE(text(body, "email"), QStringLiteral("ann@example.com"));
    QCOMPARE(text(body, "password"), QStringLiteral(" pass word "));
    // Proves that the code entered during the password sign-in was dropped and not queued for
    // later.
    QVERIFY(fixture_->backend.requestsTo("/api/login_by_code").empty());
}

void TestAccountControllers::signUpKeepsBlanksOfThePassword() {
    SignUpController controller;
    controller.setProperty("authProvider", QVariant::fromValue(fixture_->auth));
    // Both tokens and a user are in the reply, which is what makes the account count as signed in
    // at the end of the test.
    fixture_->backend.on(
        "POST", "/api/signup",
        TestHttpServer::Reply{
            201, Json{{"accessToken", "a"}, {"refreshToken", "r"}, {"user", account()}}.dump()});
    // Created before either submission, so the signal cannot slip by unseen.
    QSignalSpy signedUp(&controller, &SignUpController::signedUp);

    // Rules first: a short name, a confirmation that differs by a trailing blank.
    controller.submit(QStringLiteral(" Al "), QStringLiteral("al@x"), QStringLiteral("secret1"),
                      QStringLiteral("secret1 "));
    // Without its blanks " Al " has two letters, too few for a name. Both errors appear from a
    // single submission, so one failed rule does not hide the other.
    QCOMPARE(controller.nameError(), QStringLiteral("enterYourName"));
    QCOMPARE(controller.confirmationError(), QStringLiteral("passwordsDoNotMatch"));
    QVERIFY(fixture_->backend.requestsTo("/api/signup").empty());

    // The name and the address are sent trimmed, the password as typed. Both password fields carry
    // the same blanks, so they match.
    controller.submit(QStringLiteral(" Alice "), QStringLiteral(" al@x "),
                      QStringLiteral(" secret1 "), QStringLiteral(" secret1 "));
    QVERIFY(signedUp.wait(10000));
    const Json body = Json::parse(fixture_->backend.requestsTo("/api/signup").front().body);
    QCOMPARE(text(body, "name"), QStringLiteral("Alice"));
    QCOMPARE(text(body, "email"), QStringLiteral("al@x"));
    QCOMPARE(text(body, "password"), QStringLiteral(" secret1 "));
    QVERIFY(fixture_->auth->isAuthenticated());
}

// Goes through the three outcomes of a reset request in turn on one controller: refused by the
// address rule, failed by the backend, and sent. The last step also shows that an old failure does
// not linger.
void TestAccountControllers::resetRequestChecksTheAddressFirst() {
    SignInController controller;
    controller.setProperty("authProvider", QVariant::fromValue(fixture_->auth));
    fixture_->backend.on("POST", "/api/password/email", TestHttpServer::Reply{500, "{}"});
    controller.sendResetLink(QStringLiteral("nobody"));
    // The reset form has its own error for the address, set before sendResetLink() returns.
    QCOMPARE(controller.resetEmailError(), QStringLiteral("enterAValidEmail"));
    QVERIFY(fixture_->backend.requestsTo("/api/password/email").empty());

    controller.sendResetLink(QStringLiteral(" ann@example.com "));
    // The busy flag is up as soon as the call returns. Were it set later, the wait below could end
    // before the request had begun.
    QVERIFY(controller.resetBusy());
    QTRY_VERIFY(!controller.resetBusy());
    QCOMPARE(controller.resetFailure(),
             QStringLiteral("The Vesk service ran into a problem. Try again later."));
    QCOMPARE(text(Json::parse(fixture_->backend.requestsTo("/api/password/email").front().body),
                  "email"),
             QStringLiteral("ann@example.com"));

    // Registering the same method and path again replaces the earlier 500 for the requests that
    // follow.
    fixture_->backend.on("POST", "/api/password/email", TestHttpServer::Reply{200, "{}"});
    QSignalSpy sent(&controller, &SignInController::resetSent);
    controller.sendResetLink(QStringLiteral("ann@example.com"));
    QVERIFY(sent.wait(10000));
    // The text left by the failed attempt is gone once a request succeeds.
    QCOMPARE(controller.resetFailure(), QString());
}

void TestAccountControllers::priceAndButtonFollowThePlanAndTheAccount() {
    Plan plan;
    plan.priceCents = 999;
    plan.interval = QStringLiteral("month");
    QCOMPARE(SubscriptionScreenController::priceText(plan), QStringLiteral("$9.99 / month"));
    // Whole dollars keep their two decimals: 1000 cents give $10.00, not $10.
    plan.priceCents = 1000;
    QCOMPARE(SubscriptionScreenController::priceText(plan), QStringLiteral("$10.00 / month"));

    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    // The account holds plan 2, is active and ends thirty days from now: all three are needed for
    // the paid card to read as the current plan.
    fixture_->signIn(account({{"plan_id", 2},
                              {"subscription", "active"},
                              {"subscription_ends_at", isoIn(30).toStdString()}}));
    auto screen = subscriptionScreen();
    QTRY_VERIFY(!screen->plansLoading());
    QList<PlanOffer> cards = screen->offers();
    QCOMPARE(cards.size(), 2);
    // Two actions that look alike: the free plan's card says "current" even though the account
    // pays for another plan, while "currentPlan" marks the paid plan it holds. A price of 0 leaves
    // the price text empty.
    QCOMPARE(cards[0].action, QStringLiteral("current"));
    QCOMPARE(cards[0].priceText, QString());
    QCOMPARE(cards[1].action, QStringLiteral("currentPlan"));
    QCOMPARE(cards[1].priceText, QStringLiteral("$9.99 / month"));
    // The end is sent in UTC but shown as a local calendar day, so the expected text starts from
    // the local time.
    QCOMPARE(cards[1].activeUntil,
             QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-dd")));

    // The same account with its plan over, or an end date that is no date, may buy again.
    for (const std::string& end : {isoIn(-1).toStdString(), std::string("soon")}) {
        // Only the account changes here. Reading offers() again on the same screen must reflect
        // it, with no call to loadPlans().
        fixture_->signIn(
            account({{"plan_id", 2}, {"subscription", "active"}, {"subscription_ends_at", end}}));
        cards = screen->offers();
        // The plan id still matches and the status still says "active", yet the end date decides:
        // one day past and "soon" both make the plan available again, with no date shown.
        QCOMPARE(cards[1].action, QStringLiteral("upgrade"));
        QCOMPARE(cards[1].activeUntil, QString());
    }
}

void TestAccountControllers::checkoutAddressMustBeSafeToOpen_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://checkout.stripe.com/c/pay/cs_1" << true;
    // Plain http is accepted for this machine alone, by number here and by name in the next row;
    // the same scheme with another host is refused.
    QTest::newRow("http to loopback") << "http://127.0.0.1:8080/checkout/t" << true;
    QTest::newRow("http to localhost") << "http://localhost/checkout/t" << true;
    QTest::newRow("http elsewhere") << "http://pay.example.com/checkout" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    // On Windows such an address opens a settings page and not a web page, so having a scheme is
    // not enough.
    QTest::newRow("command scheme") << "ms-settings:network" << false;
    // QUrl takes this text for a relative path, which leaves neither a scheme nor a host to
    // accept.
    QTest::newRow("no scheme") << "checkout.stripe.com/pay" << false;
}

// The backend hands out the row's address as the payment page. Either it is opened and the screen
// starts polling, or the checkout fails with a text and the screen is idle again.
void TestAccountControllers::checkoutAddressMustBeSafeToOpen() {
    QFETCH(QString, url);
    QFETCH(bool, opened);
    fixture_->signIn(account());
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    // The poll reads the account from here. It stays on the free plan, so polling cannot end on
    // its own before the test looks.
    fixture_->backend.on("GET", "/api/me", TestHttpServer::Reply{200, account().dump()});
    fixture_->backend.on("POST", "/api/stripe/checkout",
                         TestHttpServer::Reply{200, Json{{"url", url.toStdString()}}.dump()});
    auto screen = subscriptionScreen();
    QSignalSpy failed(screen.get(), &SubscriptionScreenController::checkoutFailed);
    screen->upgrade(QStringLiteral("price_monthly"));
    if (opened) {
        QTRY_COMPARE(opener_.opened.size(), 1);
        QCOMPARE(opener_.opened.front(), QUrl(url));
        QVERIFY(screen->polling());
    } else {
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.front()[0].toString(),
                 QStringLiteral("The payment page address is not safe to open."));
        // The refused address must not stay behind as a link that the user could still follow by
        // hand.
        QCOMPARE(screen->checkoutLink(), QString());
        QVERIFY(opener_.opened.isEmpty());
        // Nothing was opened, so there is no purchase to wait for and the button must be free
        // again.
        QVERIFY(!screen->polling());
        QVERIFY(!screen->checkoutBusy());
    }
}

void TestAccountControllers::checkoutRefusals_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("words");
    const QString unreadable =
        QStringLiteral("The Vesk service sent an answer this app cannot read. Try again later.");
    // The 200 is never asked for: without a token the checkout stops before a request is sent, as
    // the end of the test verifies.
    QTest::newRow("no token") << false << 200 << "{}"
                              << "Your session has ended. Please sign in again.";
    // A null and a number are both valid JSON, so the status and the parsing pass and the failure
    // has to come from the type of `url`.
    QTest::newRow("null url") << true << 200 << R"({"url":null})" << unreadable;
    QTest::newRow("url not text") << true << 200 << R"({"url":5})" << unreadable;
    // The backend's own words, in English; its document stays in the log.
    QTest::newRow("refused") << true << 422 << R"({"message":"bad price"})"
                             << "bad price";
}

void TestAccountControllers::checkoutRefusals() {
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, words);
    if (signedIn)
        fixture_->signIn(account());
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    fixture_->backend.on("POST", "/api/stripe/checkout",
                         TestHttpServer::Reply{status, answer.toStdString()});
    auto screen = subscriptionScreen();
    QSignalSpy failed(screen.get(), &SubscriptionScreenController::checkoutFailed);
    screen->upgrade(QStringLiteral("price_monthly"));
    // Waits on the count and not with wait(), which needs a new signal: a failure emitted before
    // upgrade() returned, as may happen with no token, would be missed.
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(failed.front()[0].toString(), words);
    QVERIFY(!screen->checkoutBusy());
    QVERIFY(!screen->polling());
    if (!signedIn)
        QVERIFY(fixture_->backend.requestsTo("/api/stripe/checkout").empty());
}

// Buys while another plan is already active. The poll must compare with the account as it was
// before the checkout; looking for "active" alone would announce a purchase at the first check.
void TestAccountControllers::alreadyActivePlanIsNotTakenForThePurchase() {
    const Json active = account({{"plan_id", 2},
                                 {"subscription", "active"},
                                 {"subscription_ends_at", "2100-01-01T00:00:00Z"}});
    fixture_->signIn(active);
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    fixture_->backend.on("GET", "/api/me", TestHttpServer::Reply{200, active.dump()});
    fixture_->backend.on(
        "POST", "/api/stripe/checkout",
        TestHttpServer::Reply{200, R"({"url":"https://checkout.stripe.com/c/pay/cs_1"})"});
    auto screen = subscriptionScreen();
    QSignalSpy activated(screen.get(), &SubscriptionScreenController::activated);
    // This price is not among the loaded plans; the checkout goes ahead with the id it is given.
    screen->upgrade(QStringLiteral("price_yearly"));
    // Six reads of an unchanged account give the poll several chances to announce the purchase
    // wrongly.
    QTRY_VERIFY(fixture_->backend.requestsTo("/api/me").size() >= 6);
    QCOMPARE(activated.size(), 0);
    QVERIFY(screen->polling());
    // Busy covers the request for the payment address, not the wait for the payment, so the button
    // works again while polling goes on.
    QVERIFY(!screen->checkoutBusy());

    // The purchase lands: another plan on the account.
    const Json bought = account({{"plan_id", 3},
                                 {"subscription", "active"},
                                 {"subscription_ends_at", "2101-01-01T00:00:00Z"}});
    fixture_->backend.on("GET", "/api/me", TestHttpServer::Reply{200, bought.dump()});
    // No further call is needed: the poll still running picks up the new answer, announces it and
    // stops.
    QVERIFY(activated.wait(10000));
    QVERIFY(!screen->polling());
    QTRY_COMPARE(fixture_->auth->user()->planId, std::optional<qint64>(3));
}

// Tries the rule behind the poll by itself: the first argument is the account as read now, the
// second the one remembered from before the checkout.
void TestAccountControllers::renewalOfTheSamePlanCountsOnceTheEndMovesOn() {
    User before = User::fromJson(account({{"plan_id", 2},
                                          {"subscription", "active"},
                                          {"subscription_ends_at", "2030-01-01T00:00:00Z"}}));
    User now = before;
    // An active subscription that equals the remembered one is not a purchase.
    QVERIFY(!SubscriptionScreenController::showsNewPurchase(now, before));
    // Plan and status stay the same and the end moves from 1 January to 1 February 2030, which is
    // how a renewal shows.
    now.subscriptionEndsAt = QStringLiteral("2030-02-01T00:00:00Z");
    QVERIFY(SubscriptionScreenController::showsNewPurchase(now, before));
    // The later end is still there, but a subscription that is not active never counts as bought.
    now.subscription = QStringLiteral("canceled");
    QVERIFY(!SubscriptionScreenController::showsNewPurchase(now, before));
    // A free account that becomes active counts at once; so does one never read before.
    User free = User::fromJson(account());
    QVERIFY(SubscriptionScreenController::showsNewPurchase(before, free));
    // With nothing remembered there is nothing to compare, so being active is enough.
    QVERIFY(SubscriptionScreenController::showsNewPurchase(before, std::nullopt));
}

void TestAccountControllers::checksDoNotOverlap() {
    fixture_->signIn(account());
    // Shared with the server's thread: an answer still under way when the test ends must not
    // write into its finished stack frame.
    auto inFlight = std::make_shared<std::atomic<int>>(0);
    auto mostAtOnce = std::make_shared<std::atomic<int>>(0);
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    fixture_->backend.on("GET", "/api/me", [inFlight, mostAtOnce](const TestHttpServer::Request&) {
        // The count is raised on entry and lowered after the pause, so a second request arriving
        // within those 150 ms would read 2.
        const int now = ++*inFlight;
        *mostAtOnce = std::max(mostAtOnce->load(), now);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        --*inFlight;
        return TestHttpServer::Reply{200, account().dump()};
    });
    fixture_->backend.on(
        "POST", "/api/stripe/checkout",
        TestHttpServer::Reply{200, R"({"url":"https://checkout.stripe.com/c/pay/cs_1"})"});
    auto screen = subscriptionScreen();
    screen->upgrade(QStringLiteral("price_monthly"));
    QTRY_VERIFY(screen->polling());
    // Ticks every 20 ms, answers after 150 ms: most ticks find a check under way.
    QTRY_VERIFY_WITH_TIMEOUT(fixture_->backend.requestsTo("/api/me").size() >= 6, 20000);
    // A higher number would mean that a tick sent a check while the one before was still
    // unanswered.
    QCOMPARE(mostAtOnce->load(), 1);

    // A second checkout while polling: still one timer.
    QTRY_VERIFY(!screen->checkoutBusy());
    screen->upgrade(QStringLiteral("price_monthly"));
    // The second address proves that the second checkout went through, so the timer count below is
    // taken after it.
    QTRY_COMPARE(opener_.opened.size(), 2);
    QVERIFY(screen->polling());
    // findChildren() searches the whole tree below the screen, so a timer added by the second
    // checkout would be found as a second one.
    QCOMPARE(screen->findChildren<QTimer*>().size(), 1);
}

// The rows fail at different stages: the status, the parsing, a member of one plan, and the
// outermost type.
void TestAccountControllers::plansThatCannotBeReadSayFailedToLoadPlans_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::newRow("server error") << 500 << "oops";
    QTest::newRow("not JSON") << 200 << "<html>";
    // A price must be a number. One that is text makes the whole list fail, unlike an id or a name
    // of another type, which planCardsShowWhatOddPlansHold() sees accepted.
    QTest::newRow("price as text") << 200 << R"([{"id":1,"name":"A","price_cents":"9.99"}])";
    // 42 is a complete JSON document, so it gets past the parser and is refused for its shape.
    QTest::newRow("neither list nor object") << 200 << "42";
}

void TestAccountControllers::plansThatCannotBeReadSayFailedToLoadPlans() {
    QFETCH(int, status);
    QFETCH(QString, body);
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{status, body.toStdString()});
    // Put together by hand because subscriptionScreen() starts the load itself, before a spy could
    // be attached.
    auto screen = std::make_unique<SubscriptionScreenController>();
    screen->setProperty("apiProvider", QVariant::fromValue(fixture_->api));
    screen->setAuthProvider(fixture_->auth);
    QSignalSpy failed(screen.get(), &SubscriptionScreenController::plansFailed);
    screen->componentComplete();
    QVERIFY(failed.wait(10000));
    QVERIFY(!screen->plansLoading());
    QVERIFY(screen->offers().isEmpty());
}

void TestAccountControllers::currentPlanByIdThenKey() {
    // The second plan's key is the text "3" and the third plan's id is the number 3, so an account
    // with plan id 3 fits both and the order of the rules decides.
    const QList<Plan> plans{Plan::fromJson({{"id", 1}, {"key", "free"}, {"name", "Free"}}),
                            Plan::fromJson({{"id", 2}, {"key", "3"}, {"name", "By key"}}),
                            Plan::fromJson({{"id", 3}, {"key", "x"}, {"name", "By id"}})};
    auto user = [](Json planId) { return User::fromJson(account({{"plan_id", planId}})); };
    QCOMPARE(AccountPageController::resolveCurrentPlan(user(3), plans)->name,
             QStringLiteral("By id"));
    // mid(0, 2) leaves out the plan with id 3; the account's 3 then finds the key "3".
    QCOMPARE(AccountPageController::resolveCurrentPlan(user(3), plans.mid(0, 2))->name,
             QStringLiteral("By key"));
    QVERIFY(!AccountPageController::resolveCurrentPlan(user(9), plans));
    // An account without a plan id and no account at all both give no plan, just as an id that
    // matches nothing does.
    QVERIFY(!AccountPageController::resolveCurrentPlan(user(nullptr), plans));
    QVERIFY(!AccountPageController::resolveCurrentPlan(std::nullopt, plans));
}

void TestAccountControllers::dateAndPriceRules_data() {
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("shown");
    // Both zoned rows name this moment: 01:30 on 1 February at +03:30 is 22:00 on 31 January in
    // UTC. The expected text is converted to local time, so the rows hold in whatever zone the
    // test runs.
    const QDateTime moment(QDate(2025, 1, 31), QTime(22, 0), Qt::UTC);
    QTest::newRow("utc") << QVariant("2025-01-31T22:00:00Z")
                         << moment.toLocalTime().toString("yyyy-MM-dd  HH:mm");
    QTest::newRow("offset") << QVariant("2025-02-01T01:30:00+03:30")
                            << moment.toLocalTime().toString("yyyy-MM-dd  HH:mm");
    // With no zone the time is taken as local, so the hours stay as written and the seconds are
    // dropped.
    QTest::newRow("no zone is local") << QVariant("2025-01-31 08:05:00") << "2025-01-31  08:05";
    // A text that cannot be read as a date is shown unchanged, not hidden.
    QTest::newRow("not a date") << QVariant("next tuesday") << "next tuesday";
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("null") << QVariant::fromValue(nullptr) << "";
}

void TestAccountControllers::dateAndPriceRules() {
    QFETCH(QVariant, date);
    QFETCH(QString, shown);
    QCOMPARE(AccountPageController::formatDate(date), shown);
    // These prices do not depend on the row. 1999 cents become 19.99, and the currency code is put
    // in capitals.
    QCOMPARE(AccountPageController::formatPrice(1999, QStringLiteral("usd")),
             QStringLiteral("19.99 USD"));
    // A missing currency leaves the blank after the amount, while a missing amount below leaves no
    // text at all.
    QCOMPARE(AccountPageController::formatPrice(1999, QVariant::fromValue(nullptr)),
             QStringLiteral("19.99 "));
    QCOMPARE(AccountPageController::formatPrice(QVariant::fromValue(nullptr), "usd"), QString());
}

// Fails the usage totals alone on the first load and the plans on the second, and checks that the
// other parts of the page keep their own results.
void TestAccountControllers::eachSectionFailsOnItsOwn() {
    fixture_->signIn(account({{"plan_id", 9}, {"subscription", "active"}}));
    fixture_->backend.on("GET", "/api/user/usage-total", TestHttpServer::Reply{500, "down"});
    fixture_->backend.on("POST", "/api/device/usage",
                         TestHttpServer::Reply{200, R"({"download_bytes":2048,"upload_bytes":1})"});
    fixture_->backend.on("GET", "/api/account/subscription-history",
                         TestHttpServer::Reply{200, "[]"});
    // The 300 ms delay holds the plans back long enough for the test to see them loading.
    fixture_->backend.on("GET", "/api/plans",
                         TestHttpServer::Reply{200, kPlans.dump(), "application/json",
                                               std::chrono::milliseconds(300)});
    AccountPageParts parts(*fixture_);
    UserUsageProvider& userUsage = parts.userUsage;
    SubscriptionHistoryProvider& history = parts.history;
    AccountPageController& page = parts.page;
    page.load();
    QTRY_VERIFY(page.plansLoading());
    // Refreshing lasts until all the page's requests are over, so the results below are final and
    // the plans can no longer be loading.
    QTRY_VERIFY(!page.refreshing());
    QVERIFY(!page.plansLoading());
    QVERIFY(userUsage.error().has_value());
    QVERIFY(!fixture_->deviceUsage->error().has_value());
    QCOMPARE(fixture_->deviceUsage->downloadBytes(), 2048);
    QVERIFY(!history.error().has_value());
    // The plan id matches no plan: none is named, the subscription still reads active.
    QVERIFY(page.currentPlanValue().isNull());
    QVERIFY(page.subscriptionActive());

    // The other routes keep their answers, so the second load differs in the plans alone.
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{500, "gone"});
    page.load();
    QTRY_VERIFY(!page.refreshing());
    QCOMPARE(page.planError(),
             QStringLiteral("The Vesk service ran into a problem. Try again later."));
}

// Reads its columns from the current row by name, so it works in tests whose data comes from
// addBadBackendRows(). Call it before anything takes a pointer from the fixture, because it may
// replace the fixture.
void TestAccountControllers::useBadBackend() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, contentType);
    QFETCH(int, delayMs);
    if (kind == QLatin1String("down")) {
        // The assignment destroys the fixture made by init(); the new one sends its requests to
        // the port that refuses them.
        fixture_ = std::make_unique<UiFixture>(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort_.port())));
        // init() did this for the fixture just replaced, so the new one needs it again.
        fixture_->knowDeviceUid();
        return;
    }
    // Shortened for this kind alone: the 1500 ms of the "slow refusal" row would otherwise be cut
    // off too, and its 503 never read.
    if (kind == QLatin1String("no answer in time"))
        fixture_->state->environment().network->setTransferTimeout(300);
    // All routes get the same reply, so a test meets the same fault whichever call it makes.
    for (const auto& [method, path] : kAccountRoutes) {
        fixture_->backend.on(
            method, path,
            TestHttpServer::Reply{status, body.toStdString(), contentType.toStdString(),
                                  std::chrono::milliseconds(delayMs)});
    }
}

void TestAccountControllers::formsReportABadBackendAndStayUsable_data() {
    addBadBackendRows();
}

void TestAccountControllers::formsReportABadBackendAndStayUsable() {
    QFETCH(QString, signInText);
    QFETCH(bool, resetPasses);
    // Comes before the controllers are made, since they are given the auth provider of the fixture
    // it leaves in place.
    useBadBackend();
    SignInController signIn;
    signIn.setProperty("authProvider", QVariant::fromValue(fixture_->auth));
    SignUpController signUp;
    signUp.setProperty("authProvider", QVariant::fromValue(fixture_->auth));

    // Each press returns at once and the form waits, busy; the answer, or its absence, ends in
    // a failure text and the buttons work again.
    const auto endsInFailure = [this](const std::function<QString()>& failure) {
        // Expects the press just made to have raised the flag already. A failed check here leaves
        // the lambda, not the test, which goes on but is marked as failed.
        QVERIFY(fixture_->auth->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!fixture_->auth->isLoading(), 20000);
        QVERIFY2(!failure().isEmpty(), "no failure shown");
        // The text must be worded for the user; the raw wording of a failed request may not reach
        // the form.
        QVERIFY2(!failure().contains(kRawFailureText), qPrintable(failure()));
        QVERIFY(!fixture_->auth->isAuthenticated());
    };
    // The three forms share one auth provider, and a press while it is busy sends nothing, so each
    // attempt has to end before the next begins.
    signIn.submitEmail(QStringLiteral("ann@example.com"), QStringLiteral("secret1"), true);
    endsInFailure([&] { return signIn.errorText(); });
    if (!signInText.isEmpty())
        QCOMPARE(signIn.errorText(), signInText);
    signIn.submitCode(QStringLiteral("ABC123"));
    endsInFailure([&] { return signIn.codeFailure(); });
    signUp.submit(QStringLiteral("Ann"), QStringLiteral("ann@example.com"),
                  QStringLiteral("secret1"), QStringLiteral("secret1"));
    endsInFailure([&] { return signUp.errorText(); });

    QSignalSpy resetSent(&signIn, &SignInController::resetSent);
    signIn.sendResetLink(QStringLiteral("ann@example.com"));
    // The reset has a busy flag of its own, so it is watched apart from the auth provider's
    // loading state.
    QVERIFY(signIn.resetBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!signIn.resetBusy(), 20000);
    QCOMPARE(resetSent.size(), resetPasses ? 1 : 0);
    // Exactly one outcome shows: a failure text when the request fails, none when it passes.
    QCOMPARE(signIn.resetFailure().isEmpty(), resetPasses);
}

void TestAccountControllers::accountPageReportsABadBackendInEverySection_data() {
    addBadBackendRows();
}

void TestAccountControllers::accountPageReportsABadBackendInEverySection() {
    useBadBackend();
    // The account is put in after useBadBackend(), which may have replaced the fixture. This works
    // even with the backend down, as the last checks of the test confirm.
    fixture_->signIn(account({{"plan_id", 2}, {"subscription", "active"}}));
    AccountPageParts parts(*fixture_);
    UserUsageProvider& userUsage = parts.userUsage;
    SubscriptionHistoryProvider& history = parts.history;
    AccountPageController& page = parts.page;
    page.load();
    // load() raises the flag before it returns, so the wait below cannot end before the requests
    // have started.
    QVERIFY(page.refreshing());
    QTRY_VERIFY_WITH_TIMEOUT(!page.refreshing(), 20000);
    QVERIFY(!page.plansLoading());
    // One fault hits all four requests, and each section must carry its own error; a page that
    // stopped at the first failure would leave the others empty.
    QVERIFY(userUsage.error().has_value());
    QVERIFY(fixture_->deviceUsage->error().has_value());
    QVERIFY(history.error().has_value());
    QVERIFY(!page.planError().isEmpty());
    // What the account state already knew still shows.
    QVERIFY(fixture_->auth->isAuthenticated());
    QVERIFY(page.subscriptionActive());
}

void TestAccountControllers::plansScreenReportsABadBackend_data() {
    addBadBackendRows();
}

void TestAccountControllers::plansScreenReportsABadBackend() {
    useBadBackend();
    fixture_->signIn(account());
    // Built step by step so that the spy is in place before componentComplete() starts the load.
    auto screen = std::make_unique<SubscriptionScreenController>();
    screen->setProperty("apiProvider", QVariant::fromValue(fixture_->api));
    screen->setAuthProvider(fixture_->auth);
    screen->setProperty("urlOpener", QVariant::fromValue<UrlOpener*>(&opener_));
    QSignalSpy plansFailed(screen.get(), &SubscriptionScreenController::plansFailed);
    screen->componentComplete();
    // Loading shows as soon as the start returns, however long the answer takes.
    QVERIFY(screen->plansLoading());
    QVERIFY(plansFailed.wait(20000));
    QVERIFY(!screen->plansLoading());
    QVERIFY(screen->offers().isEmpty());
    QVERIFY(!screen->planFailure().isEmpty());
    QVERIFY2(!screen->planFailure().contains(kRawFailureText), qPrintable(screen->planFailure()));

    // A checkout started all the same fails with a text and leaves the screen idle.
    QSignalSpy checkoutFailed(screen.get(), &SubscriptionScreenController::checkoutFailed);
    // No plan was loaded, so there is no card to press; the call goes straight to the controller.
    screen->upgrade(QStringLiteral("price_monthly"));
    QVERIFY(screen->checkoutBusy());
    QVERIFY(checkoutFailed.wait(20000));
    const QString failure = checkoutFailed.front()[0].toString();
    QVERIFY(!failure.isEmpty());
    QVERIFY2(!failure.contains(kRawFailureText), qPrintable(failure));
    QVERIFY(!screen->checkoutBusy());
    QVERIFY(!screen->polling());
    // The checkout never yielded an address, so nothing may have been opened.
    QVERIFY(opener_.opened.isEmpty());
}

// Both rows answer with the same HTML page. The first fails by its status at once; the second
// would pass by status but takes 3000 ms, so the 300 ms limit set in the test ends it first.
void TestAccountControllers::plansScreenKeepsItsPlansThroughAnOutage_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("words");
    QTest::newRow("stopped behind its proxy")
        << 502 << 0
        << "Can't reach the Vesk service. Your internet may be fine; try again shortly.";
    QTest::newRow("hanging") << 200 << 3000
                             << "The Vesk service did not answer in time. Try again shortly.";
}

// A failed load says why in words and keeps the plans it had; Retry brings the page back whole.
void TestAccountControllers::plansScreenKeepsItsPlansThroughAnOutage() {
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(QString, words);
    fixture_->signIn(account());
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    auto screen = subscriptionScreen();
    QTRY_VERIFY(!screen->plansLoading());
    // Makes sure there are plans to lose before the outage begins.
    QCOMPARE(screen->offers().size(), 2);

    // Set after the good load, so the short limit applies to the outage and to the retry, whose
    // answer has no delay.
    fixture_->state->environment().network->setTransferTimeout(300);
    fixture_->backend.on("GET", "/api/plans",
                         TestHttpServer::Reply{status, "<html>Bad Gateway</html>", "text/html",
                                               std::chrono::milliseconds(delayMs)});
    screen->loadPlans();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->plansLoading(), 10000);
    QCOMPARE(screen->planFailure(), words);
    // The failure text stands beside the plans of the earlier load; it does not empty the list.
    QCOMPARE(screen->offers().size(), 2);

    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans.dump()});
    screen->loadPlans();
    QTRY_VERIFY(!screen->plansLoading());
    // A good load also clears the words of the failed one.
    QCOMPARE(screen->planFailure(), QString());
    QCOMPARE(screen->offers().size(), 2);
}

void TestAccountControllers::planCardsShowWhatOddPlansHold_data() {
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("priceText");
    QTest::addColumn<QString>("action");
    // Even an id and a name may be absent. The missing interval leaves the price ending in a slash
    // and a blank.
    QTest::newRow("nothing but a price") << R"({"price_cents":999})"
                                         << ""
                                         << "$9.99 / "
                                         << "upgrade";
    // A null price is treated like 0: no price text, and the same action as the free plan.
    QTest::newRow("no price is free") << R"({"id":4,"name":"Basic","price_cents":null})"
                                      << "Basic"
                                      << ""
                                      << "current";
    // Numbers and booleans are taken over as their text, 5 as "5" and true as "true". The empty
    // list given as currency does not stop the plan from being read.
    QTest::newRow("texts of other types")
        << R"({"id":"5","name":5,"interval":true,"currency":[],"stripe_price_id":7,"price_cents":100})"
        << "5"
        << "$1.00 / true"
        << "upgrade";
    // An id that is no number does not cost the plan its card; it cannot match the account's plan
    // 2, so the action is "upgrade".
    QTest::newRow("id that is no number, unknown keys")
        << R"({"id":"x","name":"Odd","price_cents":250,"interval":"week","extra":{"a":1}})"
        << "Odd"
        << "$2.50 / week"
        << "upgrade";
    // The account's plan id is 2: an id given as text still names the current plan.
    QTest::newRow("current plan by an id in text")
        << R"({"id":"2","name":"Mine","price_cents":999,"interval":"month"})"
        << "Mine"
        << "$9.99 / month"
        << "currentPlan";
}

void TestAccountControllers::planCardsShowWhatOddPlansHold() {
    QFETCH(QString, plan);
    QFETCH(QString, name);
    QFETCH(QString, priceText);
    QFETCH(QString, action);
    // The account actively holds plan 2 in all the rows, so the expected action depends on the odd
    // plan alone.
    fixture_->signIn(account({{"plan_id", 2},
                              {"subscription", "active"},
                              {"subscription_ends_at", isoIn(30).toStdString()}}));
    // The odd plan comes first and a regular one follows. Two cards at the end show that the odd
    // one neither vanished nor took the rest of the list with it.
    const Json plans = Json::array({Json::parse(plan.toStdString()), kPlans[1]});
    fixture_->backend.on("GET", "/api/plans", TestHttpServer::Reply{200, plans.dump()});
    auto screen = subscriptionScreen();
    QTRY_VERIFY(!screen->plansLoading());
    const QList<PlanOffer> cards = screen->offers();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[0].name, name);
    QCOMPARE(cards[0].priceText, priceText);
    QCOMPARE(cards[0].action, action);
}

QTEST_MAIN(TestAccountControllers)
#include "tst_account_controllers.moc"
