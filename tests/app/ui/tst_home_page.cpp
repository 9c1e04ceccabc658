// The start-up views, the home page's title bar, drawer and code prompt, and the window, driven
// offscreen over the whole client composed as the host composes it, with a scripted backend on
// 127.0.0.1.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/shared_state.h"
#include "app/theme/theme_controller.h"
#include "app/utils/json.h"
#include "tests/support/running_app.h"
#include "tests/support/test_http_server.h"

using namespace vesk;
using testing::RunningApp;
using testing::TestHttpServer;
using Mode = ThemeController::ThemeMode;

namespace {

const std::string kCodePath = "/api/login_by_code";

// The account behind both the code and the password sign-in; only is_admin varies. The name and
// the email are what the drawer and the connect controls are checked against.
Json account(bool administrator) {
    return {{"id", 7},        {"uuid", "user-client-7"},
            {"name", "Ann"},  {"email", "ann@example.com"},
            {"active", true}, {"is_admin", administrator}};
}

// One body serves /api/login and the code route, so a session looks the same whichever way it
// began.
std::string tokenAnswer(bool administrator) {
    return Json{{"accessToken", "access-1"},
                {"refreshToken", "refresh-1"},
                {"expiresInMinutes", 15},
                {"user", account(administrator)}}
        .dump();
}

}  // namespace

// All tests share one client and one backend. init() brings the client back to a guest's first
// start before each test, while answers registered on the backend stay until they are replaced, so
// a test that changes a usual answer must put it back.
class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void windowIsTitledAndPlacedInLogicalPixels();
    void ctrlQQuitsAndCtrlWClosesTheWindow();

    void blankCodeAsksForOneWithoutCallingTheBackend();
    void refusedCodeShowsTheFailureAndKeepsThePrompt();
    void acceptedCodeSignsInAndSaysSo();
    void laterMeansNeverAgain();
    void signedInUserIsNotPrompted();

    void drawerEntriesFollowTheSession_data();
    void drawerEntriesFollowTheSession();
    void pagesOpenOverTheOpenDrawer();
    void logoutStartsAfreshAsGuest();

    void homePageComesUpAndDrawsWhileTheBackendHangs();

    void languageMenuSwitchesAndMirrors();
    void themeIconFollowsTheMode_data();
    void themeIconFollowsTheMode();
    void themeChangeBlendsIn();

private:
    void answerAsUsual();
    // A fresh start route for a guest who has never answered the prompt; waits until the new
    // home page has finished its start-up work.
    void startAsGuest();
    void signIn(bool administrator);
    // The home page on screen now.
    QQuickItem* homePage() const;
    void waitForStartUp();
    QObject* dialog() const { return app_->find(QStringLiteral("codeLoginDialog")); }
    bool dialogOpen() const { return dialog() && dialog()->property("visible").toBool(); }
    // Closes the code prompt of a guest's start, for tests about other things.
    void dismissPrompt();
    void typeCode(const QString& text);
    // Object names from top to bottom. The drawer must be open, because an item inside a hidden
    // parent does not count as visible.
    QStringList visibleDrawerEntries() const;
    // Where the open drawer's panel lies in the window.
    QRectF panelInWindow() const;
    QString message() const;

    // Declared before app_, so it is destroyed after it and outlives the client that talks to it.
    TestHttpServer backend_;
    std::unique_ptr<RunningApp> app_;
};

void TestHomePage::initTestCase() {
    // The answers are in place before the client exists, since its start-up work asks for them.
    answerAsUsual();
    // The empty options stand for the core and the helper endpoint: no test here connects a
    // tunnel.
    app_ = std::make_unique<RunningApp>(RunningApp::Options{backend_.baseUrl(), {}, {}});
}

void TestHomePage::answerAsUsual() {
    backend_.on("GET", "/api/vpn/servers",
                TestHttpServer::Reply{200, R"([{"id":1,"name":"Alpha","host":"a.example",
                    "port":443,"flag":"🇩🇪","server_Payment_type":"free","available":true}])"});
    backend_.on("POST", "/api/device/register",
                TestHttpServer::Reply{200, R"({"success":true,"xray_client_uuid":"device-1"})"});
    backend_.on("POST", "/api/device/usage",
                TestHttpServer::Reply{200, R"({"download_bytes":0,"upload_bytes":0})"});
}

void TestHomePage::cleanupTestCase() {
    // Takes the client down while the backend and the application object still exist.
    app_.reset();
}

void TestHomePage::init() {
    // The controller outlives each test, so a language or mode left by the one before would leak
    // in: the menu test ends in Persian, the blank code test in Russian. Both are set before the
    // restart, so the new page starts with them.
    ThemeController::instance().changeLanguage(QStringLiteral("en"));
    ThemeController::instance().setThemeMode(Mode::System);
    startAsGuest();
}

void TestHomePage::startAsGuest() {
    app_->evaluate(QStringLiteral("AuthProvider.signoutQml()"));
    // The wait keeps the restart from beginning while the old session still counts, which would
    // bring up a signed-in user's page.
    QVERIFY(RunningApp::waitFor([this] {
        return !app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool();
    }));
    // Removed before the restart because the prompt is decided during the start.
    app_->state().preferences().remove(QStringLiteral("code_prompt_shown"));
    // Requests of earlier tests are dropped, so counts such as one call to the code route start
    // from zero.
    backend_.clearRequests();
    app_->restartFromRoot();
    waitForStartUp();
}

void TestHomePage::waitForStartUp() {
    QVERIFY(RunningApp::waitFor([this] {
        // The page can be absent for a moment while the routes are replaced, so a null result
        // means keep waiting.
        QObject* page = app_->find(QStringLiteral("vpnHomePage"));
        return page && page->property("startUpFinished").toBool();
    }));
}

void TestHomePage::signIn(bool administrator) {
    backend_.on("POST", "/api/login", TestHttpServer::Reply{200, tokenAnswer(administrator)});
    app_->evaluate(QStringLiteral("AuthProvider.signinQml('ann@example.com', 'secret-1', true)"));
    QVERIFY(RunningApp::waitFor([this] {
        return app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool();
    }));
}

QQuickItem* TestHomePage::homePage() const {
    return app_->item(QStringLiteral("vpnHomePage"));
}

void TestHomePage::typeCode(const QString& text) {
    QQuickItem* field = app_->item(QStringLiteral("codeField"));
    field->forceActiveFocus();
    field->setProperty("text", QString());
    // Real key presses, so the text passes through the field's own input handling. toLatin1()
    // yields 0 for a letter outside Latin-1; the comparison below would catch such a text.
    for (const QChar letter : text)
        QTest::keyClick(&app_->window(), letter.toLatin1());
    QCOMPARE(field->property("text").toString(), text);
}

QStringList TestHomePage::visibleDrawerEntries() const {
    QStringList names;
    QQuickItem* panel = app_->item(QStringLiteral("drawerPanel"));
    QList<QQuickItem*> entries;
    // findChildren() goes through all descendants, so labels and icons inside an entry can turn up
    // too; the name prefix picks the entries and the title is excluded by name.
    for (QQuickItem* candidate : panel->findChildren<QQuickItem*>()) {
        if (candidate->objectName().startsWith(QLatin1String("drawer")) &&
            candidate->objectName() != QLatin1String("drawerTitle") && candidate->isVisible())
            entries << candidate;
    }
    // The object tree need not follow the order on screen. y is relative to each item's parent, so
    // the sort holds as long as the entries share one parent.
    std::sort(entries.begin(), entries.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    for (QQuickItem* entry : entries)
        names << entry->objectName();
    return names;
}

QRectF TestHomePage::panelInWindow() const {
    QQuickItem* panel = app_->item(QStringLiteral("drawerPanel"));
    // Scene coordinates include the slide of the drawer, so call this once its position has
    // reached 1.
    return panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
}

void TestHomePage::dismissPrompt() {
    QMetaObject::invokeMethod(dialog(), "close");
    QTRY_VERIFY(!dialogOpen());
}

QString TestHomePage::message() const {
    QObject* host = app_->find(QStringLiteral("snackBarHost"));
    return host ? host->property("text").toString() : QString();
}

void TestHomePage::windowIsTitledAndPlacedInLogicalPixels() {
    QQuickWindow& window = app_->window();
    QCOMPARE(window.title(), QStringLiteral("Vesk VPN"));
    QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720));
    QVERIFY(window.isVisible());

    // On a screen scaled to 150 % (QT_SCALE_FACTOR in the second run) the window keeps its
    // logical geometry and draws 1920 x 1080 pixels.
    const qreal scale = window.devicePixelRatio();
    // Without the variable the ratio is whatever the platform gives, and the picture's size is
    // checked against that.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(scale, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    // grabWindow() returns device pixels, so a ratio of 1.25 would give 1600 x 900.
    QCOMPARE(window.grabWindow().size(), QSize(qRound(1280 * scale), qRound(720 * scale)));
}

void TestHomePage::ctrlQQuitsAndCtrlWClosesTheWindow() {
    QQuickWindow& window = app_->window();
    // Qt.quit() in QML arrives as this signal, so the spy sees the request to quit itself.
    QSignalSpy quit(qmlEngine(&window), &QQmlEngine::quit);
    // The string form works with QQuickCloseEvent only forward-declared in the public headers.
    QSignalSpy closing(&window, SIGNAL(closing(QQuickCloseEvent*)));
    // Shortcuts fire only in the window that has the focus.
    window.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(quit.count(), 0);
    // Ctrl+W has closed the window, so it is shown and focused again for the second shortcut and
    // for the tests that follow.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.count(), 1);
}

void TestHomePage::blankCodeAsksForOneWithoutCallingTheBackend() {
    QVERIFY(dialogOpen());
    QCOMPARE(dialog()->property("title").toString(), QStringLiteral("Access Code"));
    // Three blanks are not empty as typed text; only trimming makes them count as no code.
    typeCode(QStringLiteral("   "));
    app_->click(QStringLiteral("codeOkButton"));

    QTRY_COMPARE(app_->item(QStringLiteral("codeError"))->property("text").toString(),
                 QStringLiteral("Please enter your code"));
    QVERIFY(dialogOpen());
    QVERIFY(backend_.requestsTo(kCodePath).empty());

    // The message follows the language like every other text of the open dialog.
    ThemeController::instance().changeLanguage(QStringLiteral("ru"));
    QTRY_COMPARE(app_->item(QStringLiteral("codeError"))->property("text").toString(),
                 QStringLiteral("Пожалуйста, введите код"));
}

void TestHomePage::refusedCodeShowsTheFailureAndKeepsThePrompt() {
    // Shared with the handler, which the backend keeps after this test.
    const auto hold = std::make_shared<std::atomic<bool>>(true);
    // The answer is held back until the test lets it go, which gives time to look at the waiting
    // prompt. The loop must run off the test's thread, or the checks below could never run.
    backend_.on("POST", kCodePath, [hold](const TestHttpServer::Request&) {
        while (*hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestHttpServer::Reply{422, R"({"message":"The code is not valid"})"};
    });
    typeCode(QStringLiteral(" ABC123 "));
    app_->click(QStringLiteral("codeOkButton"));

    // While the answer is outstanding both actions rest, and Enter in the field sends nothing
    // more.
    QTRY_COMPARE(backend_.requestsTo(kCodePath).size(), size_t(1));
    QVERIFY(app_->item(QStringLiteral("codeSubmitting"))->isVisible());
    QVERIFY(!app_->item(QStringLiteral("codeOkButton"))->isEnabled());
    QVERIFY(!app_->item(QStringLiteral("codeLaterButton"))->isEnabled());
    // The disabled button cannot send again, but Enter takes another way in, so it is tried on its
    // own.
    app_->item(QStringLiteral("codeField"))->forceActiveFocus();
    QTest::keyClick(&app_->window(), Qt::Key_Return);
    *hold = false;

    QTRY_VERIFY(app_->item(QStringLiteral("codeError"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("The code is not valid")));
    QVERIFY(dialogOpen());
    QVERIFY(app_->item(QStringLiteral("codeOkButton"))->isEnabled());
    const auto sent = backend_.requestsTo(kCodePath);
    // Counted again after the answer, so a second request caused by Enter would show up here.
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(Json::parse(sent.front().body).value("code", ""), "ABC123");
    QVERIFY(!app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool());
}

void TestHomePage::acceptedCodeSignsInAndSaysSo() {
    backend_.on("POST", kCodePath, TestHttpServer::Reply{200, tokenAnswer(false)});
    typeCode(QStringLiteral("ABC123"));
    app_->click(QStringLiteral("codeOkButton"));

    QTRY_VERIFY(!dialogOpen());
    QTRY_COMPARE(message(), QStringLiteral("Logged in successfully"));
    // The connect controls now work for the signed-in account.
    for (QObject* holder : {static_cast<QObject*>(homePage()), app_->find("powerButton"),
                            app_->find("serverSelector")})
        QCOMPARE(app_->evaluate(QStringLiteral("user ? user.name : ''"), holder).toString(),
                 QStringLiteral("Ann"));
    QCOMPARE(app_->state().preferences().getBool(QStringLiteral("code_prompt_shown")), true);
}

void TestHomePage::laterMeansNeverAgain() {
    app_->click(QStringLiteral("codeLaterButton"));
    QTRY_VERIFY(!dialogOpen());
    QCOMPARE(app_->state().preferences().getBool(QStringLiteral("code_prompt_shown")), true);

    // The next start of the still signed-out client.
    app_->restartFromRoot();
    // The preference was not removed this time, so it alone holds the prompt back: the client is
    // still a guest.
    waitForStartUp();
    QVERIFY(!dialogOpen());
    QVERIFY(backend_.requestsTo(kCodePath).empty());
}

void TestHomePage::signedInUserIsNotPrompted() {
    dismissPrompt();
    signIn(false);
    // With the preference gone, only the session can be what holds the prompt back.
    app_->state().preferences().remove(QStringLiteral("code_prompt_shown"));
    app_->restartFromRoot();
    waitForStartUp();
    QVERIFY(!dialogOpen());
}

void TestHomePage::drawerEntriesFollowTheSession_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("guest") << "guest" << QStringList{"drawerGeneralSettings", "drawerLogIn"};
    QTest::newRow("user") << "user"
                          << QStringList{"drawerAccount", "drawerSubscription", "drawerSettings",
                                         "drawerGeneralSettings", "drawerLogout"};
    QTest::newRow("administrator")
        << "administrator"
        << QStringList{"drawerAccount",  "drawerAdminPanel",      "drawerSubscription",
                       "drawerSettings", "drawerGeneralSettings", "drawerLogout"};
}

void TestHomePage::drawerEntriesFollowTheSession() {
    QFETCH(QString, who);
    QFETCH(QStringList, entries);

    dismissPrompt();
    if (who != QLatin1String("guest"))
        signIn(who == QLatin1String("administrator"));
    app_->click(QStringLiteral("drawerButton"));
    QQuickItem* drawer = app_->item(QStringLiteral("homeDrawer"));
    // At 1 the drawer has slid in fully; before that the panel's left edge would still lie outside
    // the window.
    QTRY_COMPARE(drawer->property("position").toReal(), 1.0);

    QCOMPARE(visibleDrawerEntries(), entries);
    // Who is signed in, under the product's name.
    const bool signedIn = who != QLatin1String("guest");
    QQuickItem* name = app_->item(QStringLiteral("signedInName"));
    QQuickItem* email = app_->item(QStringLiteral("signedInEmail"));
    QCOMPARE(name->isVisible(), signedIn);
    QCOMPARE(email->isVisible(), signedIn);
    if (signedIn) {
        QCOMPARE(name->property("text").toString(), QStringLiteral("Ann"));
        QCOMPARE(email->property("text").toString(), QStringLiteral("ann@example.com"));
    }
    // A panel on the leading edge, with the dimmed page beside it.
    const QRectF panel = panelInWindow();
    // English runs left to right, so the leading edge is x = 0. The panel takes 304 of the 1280
    // pixels and leaves 976 to the page.
    QCOMPARE(panel.left(), 0.0);
    QCOMPARE(panel.width(), 304.0);
}

void TestHomePage::pagesOpenOverTheOpenDrawer() {
    dismissPrompt();
    signIn(false);
    // The home page stays on the stack beneath the pages opened here, so this pointer holds for
    // the whole test.
    QQuickItem* drawer = app_->item(QStringLiteral("homeDrawer"));
    app_->click(QStringLiteral("drawerButton"));
    QTRY_COMPARE(drawer->property("position").toReal(), 1.0);

    app_->click(QStringLiteral("drawerAccount"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("accountPage"));
    QVERIFY(drawer->property("opened").toBool());
    app_->click(QStringLiteral("backButton"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("vpnHomePage"));
    QVERIFY(drawer->property("opened").toBool());

    // Only the settings close the drawer first.
    app_->click(QStringLiteral("drawerSettings"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("settingsPage"));
    QVERIFY(!drawer->property("opened").toBool());
    app_->click(QStringLiteral("backButton"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("vpnHomePage"));
}

void TestHomePage::logoutStartsAfreshAsGuest() {
    dismissPrompt();
    signIn(false);
    // Kept only to compare addresses; the page behind it may be gone after the logout.
    QQuickItem* oldPage = homePage();
    app_->click(QStringLiteral("drawerButton"));
    QTRY_COMPARE(app_->item(QStringLiteral("homeDrawer"))->property("position").toReal(), 1.0);
    app_->click(QStringLiteral("drawerLogout"));

    // find() comes first because there may be no home page between the old and the new one.
    QTRY_VERIFY(app_->find(QStringLiteral("vpnHomePage")) && homePage() != oldPage);
    QVERIFY(!app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool());
    // A depth of 1 means no page of the old session is left to go back to.
    QCOMPARE(app_->item(QStringLiteral("stack"))->property("depth").toInt(), 1);
    QVERIFY(!app_->item(QStringLiteral("homeDrawer"))->property("opened").toBool());
}

void TestHomePage::homePageComesUpAndDrawsWhileTheBackendHangs() {
    dismissPrompt();
    // The handlers read this local by reference, so they have to be let go and replaced before the
    // test ends.
    std::atomic<bool> hold{true};
    const auto hanging = [&hold](const TestHttpServer::Request&) {
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Status 200 with a body that is not JSON: the client has to cope with the parsing, not
        // with a failed request.
        return TestHttpServer::Reply{200, "<html>not what was asked for</html>"};
    };
    for (const char* path : {"/api/vpn/servers", "/api/device/register", "/api/device/usage"})
        backend_.on(path == std::string("/api/vpn/servers") ? "GET" : "POST", path, hanging);
    // Forgets the registration, so that the start has the device to register again and meets that
    // hanging route too.
    app_->state().preferences().remove(QStringLiteral("device_registered"));

    app_->restartFromRoot();
    QTRY_VERIFY(app_->find(QStringLiteral("vpnHomePage")));
    QTRY_VERIFY(!backend_.requestsTo("/api/vpn/servers").empty());
    // The window goes on drawing (the overlay's spinner turns) while the answers are
    // outstanding.
    QSignalSpy frames(&app_->window(), &QQuickWindow::frameSwapped);
    // Counted from the spy's creation, so these frames were drawn during the wait.
    QTRY_VERIFY(frames.count() > 5);

    // Garbage at last: the page stays and works.
    hold = false;
    QTRY_VERIFY(app_->find(QStringLiteral("vpnHomePage"))->property("startUpFinished").toBool());
    dismissPrompt();
    app_->click(QStringLiteral("drawerButton"));
    QTRY_COMPARE(app_->item(QStringLiteral("homeDrawer"))->property("position").toReal(), 1.0);
    app_->click(QStringLiteral("drawerLogIn"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("signInPage"));
    app_->click(QStringLiteral("backButton"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("vpnHomePage"));
    // The following tests restart the client and need the three routes to answer again.
    answerAsUsual();
}

void TestHomePage::languageMenuSwitchesAndMirrors() {
    dismissPrompt();
    QQuickItem* face = app_->item(QStringLiteral("languageCode"));
    QQuickItem* menuButton = app_->item(QStringLiteral("drawerButton"));
    QCOMPARE(face->property("text").toString(), QStringLiteral("EN"));
    QVERIFY(menuButton->mapToScene(QPointF()).x() < app_->window().width() / 2);

    app_->click(QStringLiteral("languageMenuButton"));
    QObject* menu = app_->find(QStringLiteral("languageMenu"));
    QTRY_VERIFY(menu->property("opened").toBool());
    QStringList offered;
    QList<QQuickItem*> entries;
    for (int index = 0; index < 4; ++index) {
        // Stays null if the menu has no such entry, and the check below then fails.
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry),
                                  Q_ARG(int, index));
        QVERIFY(entry);
        entries << entry;
        offered << entry->property("text").toString();
    }
    QCOMPARE(offered, (QStringList{"🇺🇸  English", "🇸🇦  العربية", "🇷🇺  Русский", "🇮🇷  فارسی"}));

    app_->click(entries.last());
    QTRY_COMPARE(face->property("text").toString(), QStringLiteral("FA"));
    QCOMPARE(ThemeController::instance().locale(), QStringLiteral("fa"));
    QCOMPARE(app_->state().preferences().getString(QStringLiteral("language_code")),
             QStringLiteral("fa"));
    // Right to left: the drawer control moves to the right edge, texts are Persian at once.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    // The direction changes at once, the items are laid out again later, so this one is polled.
    QTRY_VERIFY(menuButton->mapToScene(QPointF()).x() > app_->window().width() / 2);
    // Latin server names too sit on the leading edge, beside their flag.
    QCOMPARE(app_->item(QStringLiteral("selectedServerName"))
                 ->property("effectiveHorizontalAlignment")
                 .toInt(),
             int(Qt::AlignRight));
    app_->click(menuButton);
    QTRY_COMPARE(app_->item(QStringLiteral("homeDrawer"))->property("position").toReal(), 1.0);
    // The drawer now slides in from the right: 976 to 1280 for a panel of 304.
    QCOMPARE(panelInWindow().right(), app_->window().width());
    QCOMPARE(app_->item(QStringLiteral("drawerLogIn"))->property("text").toString(),
             QStringLiteral("ورود"));
}

void TestHomePage::themeIconFollowsTheMode_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("icon");
    QTest::addColumn<Mode>("afterToggle");

    // The icon shows the look a tap would bring: the sun in dark mode leads to light, the moon to
    // dark.
    const int sun = 0xe518;
    const int moon = 0xe51c;
    QTest::newRow("dark") << Mode::Dark << sun << Mode::Light;
    QTest::newRow("light") << Mode::Light << moon << Mode::Dark;
    // In system mode the row expects what light mode gives, which takes a platform that does not
    // report a dark scheme.
    QTest::newRow("system") << Mode::System << moon << Mode::Dark;
}

void TestHomePage::themeIconFollowsTheMode() {
    QFETCH(Mode, mode);
    QFETCH(int, icon);
    QFETCH(Mode, afterToggle);

    dismissPrompt();
    ThemeController::instance().setThemeMode(mode);
    QTRY_COMPARE(app_->item(QStringLiteral("themeIcon"))->property("codepoint").toInt(), icon);

    app_->click(QStringLiteral("themeToggleButton"));
    QTRY_COMPARE(ThemeController::instance().themeMode(), afterToggle);
}

void TestHomePage::themeChangeBlendsIn() {
    dismissPrompt();
    // A light start makes the toggle below lead to dark, and the wait lets a blend begun here end
    // first.
    ThemeController::instance().setThemeMode(Mode::Light);
    QQuickItem* picture = app_->item(QStringLiteral("themeCrossFade"));
    QTRY_VERIFY(!picture->isVisible());
    const QString shownDark = QStringLiteral("AppTheme.shown.dark");
    QVERIFY(!app_->evaluate(shownDark).toBool());

    ThemeController::instance().toggleTheme();
    // The old look stays until a picture of it lies over the page; then the new look comes in
    // under the picture, which fades away.
    QVERIFY(!app_->evaluate(shownDark).toBool());
    // Neither this check nor the one before it is polled: no event loop runs after the toggle, so
    // they see the state in the very moment of the change.
    QVERIFY(picture->isVisible());
    // Only after the new look is in place does the end of the picture mean a finished blend.
    QTRY_VERIFY(app_->evaluate(shownDark).toBool());
    QTRY_VERIFY(!picture->isVisible());
    QCOMPARE(app_->window().color(), QColor(Qt::black));
}

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
