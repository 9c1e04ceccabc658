/*
 * Drives the running app through its sign-in, sign-up, plans, checkout and account pages and
 * photographs each state. Every public function sets up its own server side, app and photographer,
 * then plays one continuous story in which a scene starts from the page the last one left, so
 * scenes cannot be reordered freely. Controls are found by object name and driven through
 * properties, clicks and method calls. What happens later is awaited with waitFor, mostly under
 * `require`, so that a state that never comes is not photographed.
 */
#include "tools/screenshots/account_scenes.h"

#include <httplib.h>
#include <QDateTime>
#include <QQuickItem>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "app/services/url_opener.h"
#include "tests/support/backend_process.h"
#include "tests/support/running_app.h"
#include "tests/support/tcp_probe_targets.h"
#include "tests/support/test_http_server.h"
#include "tools/screenshots/scene_support.h"

namespace vesk::screenshots {

using testing::BackendProcess;
using testing::RunningApp;
using testing::TestHttpServer;

namespace {

// Stands in for the user's browser: while refusing, the address cannot be opened at all;
// otherwise it presses Pay on the backend's checkout page at once.
class PayingUrlOpener : public UrlOpener {
public:
    PayingUrlOpener() : UrlOpener(nullptr) {}

    // Starts out true so that the first checkout fails; takeAccountScreens clears it once that
    // picture is taken.
    bool refusing = true;

    bool canOpen(const QUrl&) const override { return !refusing; }
    // Only the path of the address is kept: /checkout/abc is posted to as /checkout/abc/pay. Post
    // blocks until the reply, so the payment is over when this coroutine finishes. A missing reply
    // is caught before its status is read, and a redirect counts as success.
    QCoro::Task<> open(QUrl url) override {
        httplib::Client browser(url.host().toStdString(), url.port());
        const auto answer = browser.Post(url.path().toStdString() + "/pay");
        require(answer && answer->status < 400, "the checkout page did not take the payment");
        co_return;
    }
};

// Replaces the whole text at once instead of sending key presses, so a field need not be cleared
// before it is filled again.
void type(RunningApp& app, const char* field, const QString& text) {
    app.item(QString::fromLatin1(field))->setProperty("text", text);
}

void chooseInDrawer(RunningApp& app, const char* entry) {
    QQuickItem* drawer = app.item(QStringLiteral("homeDrawer"));
    QMetaObject::invokeMethod(drawer, "open");
    // A position of 1.0 means fully open. Clicking earlier would aim at an entry that is still
    // sliding.
    require(RunningApp::waitFor([&] { return drawer->property("position").toReal() == 1.0; }),
            "the drawer did not open");
    app.click(QString::fromLatin1(entry));
}

// Waits for the plans and answers the button of the premium monthly card.
QQuickItem* premiumButton(RunningApp& app) {
    QQuickItem* button = nullptr;
    // The cards are searched afresh on each try, since they may appear only once the plans have
    // loaded. Numbering runs from planCard0 without gaps, and the first missing index ends a pass.
    // The result of waitFor is not needed, because `button` stays null unless the card was found.
    RunningApp::waitFor([&] {
        for (int index = 0; QObject* card = app.find(QStringLiteral("planCard%1").arg(index));
             ++index) {
            auto* name = card->findChild<QQuickItem*>(QStringLiteral("planName"));
            if (name && name->property("text").toString() == QLatin1String("Premium Monthly"))
                button = card->findChild<QQuickItem*>(QStringLiteral("planButton"));
        }
        return button != nullptr;
    });
    require(button, "the premium monthly plan is not offered");
    return button;
}

QString message(RunningApp& app) {
    return app.item(QStringLiteral("snackBarHost"))->property("text").toString();
}

// The sign-in page with a refused password, its code tab and the password-reset dialog telling
// that an address is wrong; then the sign-up page with every field refused. Ends on the sign-in
// page.
void shootSignInAndUp(RunningApp& app, Photographer& photographer) {
    type(app, "emailField", QStringLiteral("demo@example.com"));
    type(app, "passwordField", QStringLiteral("not-the-password"));
    app.click(QStringLiteral("signInButton"));
    QObject* signIn = app.find(QStringLiteral("signInPage"));
    QObject* controller = signIn->property("controller").value<QObject*>();
    // The error text depends on the backend's answer, hence the longer limit of 20 seconds.
    require(RunningApp::waitFor(
                [&] { return !controller->property("errorText").toString().isEmpty(); }, 20000),
            "a wrong password was not refused");
    photographer.shoot(QStringLiteral("sign_in_error"));
    photographer.shootSmallest(QStringLiteral("sign_in_error_minimum"));

    app.item(QStringLiteral("signInTabs"))->setProperty("currentIndex", 1);
    photographer.shoot(QStringLiteral("sign_in_code"));
    // Back to the password tab: the later sign-in in takeAccountScreens fills the password field
    // of this same page.
    app.item(QStringLiteral("signInTabs"))->setProperty("currentIndex", 0);

    app.click(QStringLiteral("forgotPasswordButton"));
    QObject* reset = app.find(QStringLiteral("passwordResetDialog"));
    // A Qt popup reports "opened" only after its opening transition, so the dialog is neither
    // typed into nor photographed halfway.
    require(RunningApp::waitFor([&] { return reset->property("opened").toBool(); }),
            "the password-reset dialog did not open");
    // The address has a dot where the @ belongs.
    type(app, "resetEmailField", QStringLiteral("demo.example.com"));
    app.click(QStringLiteral("resetSendButton"));
    photographer.shoot(QStringLiteral("sign_in_reset"));
    photographer.shootSmallest(QStringLiteral("sign_in_reset_minimum"));
    QMetaObject::invokeMethod(reset, "close");
    // The popup stays visible through its closing transition and could cover the sign-up link
    // clicked next.
    RunningApp::waitFor([&] { return !reset->property("visible").toBool(); });

    app.click(QStringLiteral("signUpLink"));
    waitForPage(app, QStringLiteral("signUpPage"));
    // The values are chosen near the edge of what might pass. The name is four characters long but
    // only two without its spaces, the address has no @, and the password has five characters. The
    // confirmation differs from it by one trailing space, so trimming it before the comparison
    // would remove that error from the picture.
    type(app, "nameField", QStringLiteral(" Al "));
    type(app, "signUpEmailField", QStringLiteral("al.example.com"));
    type(app, "signUpPasswordField", QStringLiteral("12345"));
    type(app, "confirmPasswordField", QStringLiteral("12345 "));
    app.click(QStringLiteral("createAccountButton"));
    photographer.shoot(QStringLiteral("sign_up_errors"));
    photographer.shootSmallest(QStringLiteral("sign_up_errors_minimum"));
    QMetaObject::invokeMethod(app.find(QStringLiteral("signUpPage")), "goBack");
    waitForPage(app, QStringLiteral("signInPage"));
}

// The account page, its top and, scrolled to its end, the subscription history.
void shootAccountPage(RunningApp& app, Photographer& photographer, const QString& scene) {
    waitForPage(app, QStringLiteral("accountPage"));
    QObject* controller =
        app.find(QStringLiteral("accountPage"))->property("controller").value<QObject*>();
    // Three loads are awaited, the account, the plans and the history, since each can end at a
    // different time and an early picture would show one still loading. A failed load satisfies
    // this as well, which the pictures taken without a backend rely on.
    require(RunningApp::waitFor(
                [&] {
                    return !controller->property("refreshing").toBool() &&
                           !controller->property("plansLoading").toBool() &&
                           !flag(app, "SubscriptionHistoryProvider.isLoading");
                },
                20000),
            "the account page did not load");
    QQuickItem* body = app.item(QStringLiteral("accountBody"));
    const auto toTop = [body] { body->setProperty("contentY", 0); };
    // Worked out when called, not once in advance, because the content height can change with the
    // picture's language. Content of 1400 in a view of 600 scrolls to 800; content of 400 would
    // give -200 and is held at 0.
    const auto toEnd = [body] {
        body->setProperty("contentY",
                          std::max(0.0, body->property("contentHeight").toReal() - body->height()));
    };
    photographer.shoot(scene, toTop);
    photographer.shoot(scene + QStringLiteral("_end"), toEnd);
    photographer.shootSmallest(scene + QStringLiteral("_minimum"), toTop);
    toTop();
}

}  // namespace

// The backend and the opener are declared before the app, so they are destroyed after it. The app
// holds a pointer to the opener and must not outlive it.
void takeAccountScreens(const QDir& folder) {
    BackendProcess backend;
    PayingUrlOpener opener;
    RunningApp::Options options{backend.baseUrl(), {}, {}};
    options.urlOpener = &opener;
    RunningApp app(options);
    Photographer photographer(app, folder);
    waitForHomePage(app);
    keepMessages(app);

    // A guest who reaches the plans (the drawer offers them only to accounts) is sent to sign in
    // first.
    app.evaluate(QStringLiteral("AppNavigation.open(AppNavigation.subscriptionScreen)"));
    waitForPage(app, QStringLiteral("subscriptionScreen"));
    photographer.shoot(QStringLiteral("subscription_signed_out"));
    photographer.shootSmallest(QStringLiteral("subscription_signed_out_minimum"));
    app.click(QStringLiteral("goToSignInButton"));
    waitForPage(app, QStringLiteral("signInPage"));
    shootSignInAndUp(app, photographer);

    // Signed in, the plans open by themselves.
    type(app, "passwordField", QString::fromStdString(backend.setup().demoPassword));
    // Only the password was typed again: the e-mail field still holds the demo address that
    // shootSignInAndUp entered, and that function ends on this page.
    app.click(QStringLiteral("signInButton"));
    waitForPage(app, QStringLiteral("subscriptionScreen"));

    // The browser cannot be started: the failure in each picture's language.
    photographer.shoot(QStringLiteral("subscription_checkout_failure"), [&] {
        // The steps run again for each picture, so the message left by the previous attempt is
        // cleared before a new checkout starts.
        dismissMessage(app);
        app.click(premiumButton(app));
        // The link to copy takes the browser's place.
        require(RunningApp::waitFor([&] {
                    // The link may not exist yet on the first tries, so it is checked for null
                    // before its property is read.
                    QObject* link = app.find(QStringLiteral("checkoutLink"));
                    return link && link->property("visible").toBool();
                }),
                "the refused checkout was not reported");
    });
    dismissMessage(app);

    // Bought on the checkout page: the screen closes, and shows the plan active when opened
    // again.
    opener.refusing = false;
    // With the opener no longer refusing, this one click leads through the payment as well. The
    // return to the home page is the sign that the app has noticed it.
    app.click(premiumButton(app));
    require(RunningApp::waitFor([&] { return app.currentPage() == QLatin1String("vpnHomePage"); },
                                20000),
            "the purchase was not seen");
    dismissMessage(app);
    chooseInDrawer(app, "drawerSubscription");
    waitForPage(app, QStringLiteral("subscriptionScreen"));
    // Called for its wait alone: it returns once the premium card is there, so the picture does
    // not show an empty list.
    premiumButton(app);
    photographer.shoot(QStringLiteral("subscription_active"));
    photographer.shootSmallest(QStringLiteral("subscription_active_minimum"));
    // The drawer is opened from the home page, so the plans are closed before the next entry is
    // chosen.
    app.evaluate(QStringLiteral("AppNavigation.close(AppNavigation.stack.currentItem)"));
    waitForPage(app, QStringLiteral("vpnHomePage"));

    chooseInDrawer(app, "drawerAccount");
    shootAccountPage(app, photographer, QStringLiteral("account"));

    // The backend goes away: a reload shows every section's failure, the plans cannot be had.
    backend.kill();
    // The page is already open and would not load again by itself, so its controller is told to.
    QMetaObject::invokeMethod(
        app.find(QStringLiteral("accountPage"))->property("controller").value<QObject*>(), "load");
    shootAccountPage(app, photographer, QStringLiteral("account_backend_down"));
    // Opened anew for each picture, so that the message is in the picture's language.
    photographer.shoot(QStringLiteral("subscription_backend_down"), [&] {
        // The first picture starts from the account page. Later ones find the plans still open
        // from the picture before and close them first, so that each opening makes a new request
        // and a new message.
        if (app.currentPage() == QLatin1String("subscriptionScreen"))
            app.evaluate(QStringLiteral("AppNavigation.close(AppNavigation.stack.currentItem)"));
        waitForPage(app, QStringLiteral("accountPage"));
        dismissMessage(app);
        app.evaluate(QStringLiteral("AppNavigation.open(AppNavigation.subscriptionScreen)"));
        waitForPage(app, QStringLiteral("subscriptionScreen"));
        // The message arrives only after the request has failed, which can be later than the page
        // itself.
        require(RunningApp::waitFor([&] { return !message(app).isEmpty(); }),
                "the plans did not fail");
    });
}

// Unlike the scenes where a running backend is killed, this app has had no backend from the start.
// It comes up as a guest, and the sign-in itself is what fails.
void takeAccountScreensOffline(const QDir& folder) {
    testing::RefusingPort backend;
    RunningApp app({"http://127.0.0.1:" + std::to_string(backend.port()), {}, {}});
    Photographer photographer(app, folder);
    waitForHomePage(app);
    chooseInDrawer(app, "drawerLogIn");
    waitForPage(app, QStringLiteral("signInPage"));
    type(app, "emailField", QStringLiteral("new.user@example.com"));
    type(app, "passwordField", QStringLiteral("secret-1"));
    app.click(QStringLiteral("signInButton"));
    QObject* controller =
        app.find(QStringLiteral("signInPage"))->property("controller").value<QObject*>();
    // The same property also reports a refused password, so this wait proves only that some error
    // is shown, not which one.
    require(RunningApp::waitFor(
                [&] { return !controller->property("errorText").toString().isEmpty(); }, 20000),
            "the sign-in did not fail");
    photographer.shoot(QStringLiteral("sign_in_backend_down"));
    photographer.shootSmallest(QStringLiteral("sign_in_backend_down_minimum"));
}

// Uses scripted replies instead of the real backend, because a single request has to fail while
// all the others succeed. The replies must agree with each other: user 7 is on plan 2, which
// appears in the plan list and in the history under the same name and price.
void takeAccountSectionFailure(const QDir& folder) {
    using Json = nlohmann::json;
    // Dates are relative to now, so the subscription is current on whatever day this runs: 10 days
    // used and 20 left.
    const std::string endsAt =
        QDateTime::currentDateTimeUtc().addDays(20).toString(Qt::ISODate).toStdString();
    const std::string startedAt =
        QDateTime::currentDateTimeUtc().addDays(-10).toString(Qt::ISODate).toStdString();
    const Json user = {{"id", 7},
                       {"uuid", "0d4f7c1e-5d0b-4c55-9a57-3d0b7e1f0a11"},
                       {"code", "ANN-2231"},
                       {"name", "Ann Example"},
                       {"email", "ann@example.com"},
                       {"active", true},
                       {"subscription", "active"},
                       {"plan_id", 2},
                       {"subscription_started_at", startedAt},
                       {"subscription_ends_at", endsAt}};
    // The price is in cents, so 999 stands for 9.99. The free plan leaves out both price and
    // interval.
    const Json plans = Json::array({{{"id", 1}, {"key", "free"}, {"name", "Free"}},
                                    {{"id", 2},
                                     {"key", "premium_monthly"},
                                     {"name", "Premium Monthly"},
                                     {"price_cents", 999},
                                     {"interval", "month"}}});
    // Json::array is spelled out so that the single entry remains a list holding one object.
    const Json history = Json::array({{{"id", 1},
                                       {"user_id", 7},
                                       {"plan_id", 2},
                                       {"plan_name", "Premium Monthly"},
                                       {"subscription", "active"},
                                       {"started_at", startedAt},
                                       {"ends_at", endsAt},
                                       {"price_cents", 999},
                                       {"currency", "usd"}}});

    TestHttpServer backend;
    // No route here renews the tokens, so the whole run has to fit into the 60 minutes granted.
    backend.on("POST", "/api/login",
               TestHttpServer::Reply{200, Json{{"accessToken", "access-1"},
                                               {"refreshToken", "refresh-1"},
                                               {"expiresInMinutes", 60},
                                               {"user", user}}
                                              .dump()});
    // Sends the same object as the login reply, so refreshing the account does not change what the
    // page shows.
    backend.on("GET", "/api/me", TestHttpServer::Reply{200, user.dump()});
    // An empty list is a successful answer, so the servers add no failure of their own to the
    // scene.
    backend.on("GET", "/api/vpn/servers", TestHttpServer::Reply{200, "[]"});
    backend.on("GET", "/api/plans", TestHttpServer::Reply{200, plans.dump()});
    backend.on("GET", "/api/account/subscription-history",
               TestHttpServer::Reply{200, history.dump()});
    // The device's own usage still arrives: 73400320 bytes are 70 MiB down and 5242880 are 5 MiB
    // up.
    backend.on("POST", "/api/device/usage",
               TestHttpServer::Reply{200, R"({"download_bytes":73400320,"upload_bytes":5242880})"});
    // The totals of the account are what cannot be had.
    backend.on(
        "GET", "/api/user/usage-total",
        TestHttpServer::Reply{503, "<html><body>Service Unavailable</body></html>", "text/html"});

    RunningApp app({backend.baseUrl(), {}, {}});
    Photographer photographer(app, folder);
    waitForHomePage(app);
    // Signs in through the provider directly, since the sign-in page is not part of this scene.
    app.evaluate(QStringLiteral("AuthProvider.signinQml('ann@example.com', 'password-1', true)"));
    require(RunningApp::waitFor([&] { return flag(app, "AuthProvider.isAuthenticated"); }),
            "the account did not sign in");
    app.restartFromRoot();
    waitForHomePage(app);
    chooseInDrawer(app, "drawerAccount");
    waitForPage(app, QStringLiteral("accountPage"));
    // Awaited separately because shootAccountPage does not check this provider; without it the
    // picture could be taken before the failure shows.
    require(RunningApp::waitFor([&] { return flag(app, "UserUsageProvider.error !== null"); }),
            "the account totals did not fail");
    shootAccountPage(app, photographer, QStringLiteral("account_section_failed"));
}

}  // namespace vesk::screenshots
