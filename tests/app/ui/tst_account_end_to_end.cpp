// The account screens against the real backend program: signing up, out and in through the
// views, buying a plan on the backend's checkout page in headless Chromium, and the account page
// afterwards.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

#include "app/ui/screens/subscription_screen_controller.h"
#include "tests/support/backend_process.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/running_app.h"

using namespace vesk;
using testing::BackendProcess;
using testing::HeadlessChromium;
using testing::RecordingUrlOpener;
using testing::RunningApp;

namespace {

// List entries have a parent item but no parent object: the search follows the item tree.
QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    // Depth first, with the root tested before its children, so the first match in child order
    // wins. The root is used without a check and must not be null.
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        // A match ends the search at once; the remaining siblings are not visited.
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Blanks at both ends belong to the password: what was typed at sign-up signs in later.
const QString kPassword = QStringLiteral(" checkout-pass-1 ");

}  // namespace

// Each test gets its own backend process and app from init(), signs up through the views, takes
// the checkout address the app hands to its URL opener, and finishes the checkout in a separate
// headless browser. What the app then shows must come from its own polling of the backend, as the
// browser and the app share nothing but that address.
class TestAccountEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before each test function and cleanup() after it, so no app or backend
    // carries over from one test to the next.
    void init();
    void cleanup();

    void payingActivatesThePlanAndTheAccountPageShowsIt();
    void cancellingLeavesThePollRunningAndTheScreenUsable();

private:
    void chooseInDrawer(const QString& entry);
    void type(const QString& field, const QString& text);
    void waitForPage(const QString& page);
    // The home page on top, its start-up work done (nothing of it still under way).
    void waitForHome();
    QString message() const;
    // Signs up through the views with a fresh address, signs out, and signs in again by e-mail.
    void signUpOutAndIn(const QString& email);
    // Opens the plans from the drawer and presses "Upgrade" on the premium monthly card.
    QUrl startCheckout();
    // Presses "Upgrade" on the premium monthly card of the screen shown; answers the address
    // handed to the browser.
    QUrl pressUpgrade();
    QQuickItem* planCard(const QString& name) const;
    QObject* subscriptionController() const;

    std::unique_ptr<BackendProcess> backend_;
    // The app receives a plain pointer to this opener. It is declared before app_ and so is
    // destroyed after it, which keeps the pointer valid for the app's whole life.
    RecordingUrlOpener opener_;
    std::unique_ptr<RunningApp> app_;
    // Filled by init(); the tests dereference it without asking, as they run only once a browser
    // has been found.
    std::optional<std::filesystem::path> chromium_;
};

void TestAccountEndToEnd::init() {
    chromium_ = HeadlessChromium::find();
    // Looked up before anything is started, so a machine without the browser does not pay for a
    // backend and an app.
    if (!chromium_)
        VESK_QTEST_CANNOT_RUN_HERE("chromium is not installed (scripts/install-deps installs it)");
    backend_ = std::make_unique<BackendProcess>();
    // The opener belongs to the test object, which serves all test functions. Addresses recorded
    // by an earlier test are dropped here.
    opener_.opened.clear();
    RunningApp::Options options{backend_->baseUrl(), {}, {}};
    // Addresses the app wants opened end up in opener_.opened instead of a desktop browser, which
    // is where pressUpgrade() reads them.
    options.urlOpener = &opener_;
    app_ = std::make_unique<RunningApp>(options);
    // The dialog may not exist yet, hence the null check, and it counts as ready only when it
    // reports itself opened.
    QVERIFY(RunningApp::waitFor([this] {
        QObject* dialog = app_->find(QStringLiteral("codeLoginDialog"));
        return dialog && dialog->property("opened").toBool();
    }));
    app_->click(QStringLiteral("codeLaterButton"));
    // The dialog has to be gone before the tests click on the page beneath it.
    QVERIFY(RunningApp::waitFor([this] {
        return !app_->find(QStringLiteral("codeLoginDialog"))->property("visible").toBool();
    }));
    waitForHome();
}

void TestAccountEndToEnd::cleanup() {
    // The app goes first, so its backend is still there while it shuts down. Resetting an empty
    // pointer does nothing, so this also holds when init() stopped early.
    app_.reset();
    backend_.reset();
}

void TestAccountEndToEnd::chooseInDrawer(const QString& entry) {
    QQuickItem* drawer = app_->item(QStringLiteral("homeDrawer"));
    QMetaObject::invokeMethod(drawer, "open");
    // A position of 1.0 is the fully open drawer. Clicking earlier would aim at an entry that is
    // still sliding in.
    QVERIFY(RunningApp::waitFor([&] { return drawer->property("position").toReal() == 1.0; }));
    app_->click(entry);
}

void TestAccountEndToEnd::type(const QString& field, const QString& text) {
    // Sets the whole text in one change, without key events, so the blanks around kPassword arrive
    // exactly as written.
    app_->item(field)->setProperty("text", text);
}

void TestAccountEndToEnd::waitForPage(const QString& page) {
    // Waits up to 20 seconds; on failure the message names the page that was on top instead of the
    // one expected.
    QVERIFY2(RunningApp::waitFor([&] { return app_->currentPage() == page; }, 20000),
             qPrintable(QStringLiteral("on %1 instead of %2").arg(app_->currentPage(), page)));
}

void TestAccountEndToEnd::waitForHome() {
    // Being on top comes first, and only then is the page's own flag read. The page is looked up
    // anew at each try, so a home page that has been replaced meanwhile is not read through an old
    // pointer.
    waitForPage(QStringLiteral("vpnHomePage"));
    QVERIFY(RunningApp::waitFor(
        [this] {
            QObject* home = app_->find(QStringLiteral("vpnHomePage"));
            return home && home->property("startUpFinished").toBool();
        },
        20000));
}

QString TestAccountEndToEnd::message() const {
    // The text last given to the snack bar. It tells nothing about whether the bar is still
    // visible.
    return app_->item(QStringLiteral("snackBarHost"))->property("text").toString();
}

void TestAccountEndToEnd::signUpOutAndIn(const QString& email) {
    chooseInDrawer(QStringLiteral("drawerLogIn"));
    waitForPage(QStringLiteral("signInPage"));
    app_->click(QStringLiteral("signUpLink"));
    waitForPage(QStringLiteral("signUpPage"));
    type(QStringLiteral("nameField"), QStringLiteral("Checkout Tester"));
    type(QStringLiteral("signUpEmailField"), email);
    // Both password fields get the same constant that signs in further down, blanks included. If
    // one side trimmed it and the other did not, the second sign-in would fail.
    type(QStringLiteral("signUpPasswordField"), kPassword);
    type(QStringLiteral("confirmPasswordField"), kPassword);
    app_->click(QStringLiteral("createAccountButton"));
    waitForHome();
    // Creating the account already signs the user in. This is checked here so that the sign-out
    // below has a session to end.
    QVERIFY(app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool());

    chooseInDrawer(QStringLiteral("drawerLogout"));
    // Signing out finishes some time after the click, so the flag is awaited rather than read
    // once.
    QVERIFY(RunningApp::waitFor([this] {
        return !app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool();
    }));
    // The home page has to finish its start-up again before the drawer is used for the second
    // sign-in.
    waitForHome();

    chooseInDrawer(QStringLiteral("drawerLogIn"));
    waitForPage(QStringLiteral("signInPage"));
    type(QStringLiteral("emailField"), email);
    type(QStringLiteral("passwordField"), kPassword);
    app_->click(QStringLiteral("signInButton"));
    waitForHome();
    QVERIFY(app_->evaluate(QStringLiteral("AuthProvider.isAuthenticated")).toBool());
    // Being signed in is not enough: the session must belong to the address that was just
    // registered.
    QCOMPARE(app_->evaluate(QStringLiteral("AuthProvider.user.email")).toString(), email);
}

QQuickItem* TestAccountEndToEnd::planCard(const QString& name) const {
    // Cards are numbered without gaps from planCard0, so the first missing number ends the loop.
    // With three cards, planCard3 is not found and the answer is null.
    for (int index = 0;; ++index) {
        QQuickItem* card =
            findItem(app_->window().contentItem(), QStringLiteral("planCard%1").arg(index));
        if (!card)
            return nullptr;
        // The card is recognised by the name of the offer it carries, so the order in which the
        // backend lists its plans does not matter.
        if (card->property("card").value<PlanOffer>().name == name)
            return card;
    }
}

QObject* TestAccountEndToEnd::subscriptionController() const {
    // Call this only while the subscription screen exists, since the result of the search is used
    // directly.
    return app_->find(QStringLiteral("subscriptionScreen"))
        ->property("controller")
        .value<QObject*>();
}

QUrl TestAccountEndToEnd::startCheckout() {
    chooseInDrawer(QStringLiteral("drawerSubscription"));
    waitForPage(QStringLiteral("subscriptionScreen"));
    return pressUpgrade();
}

QUrl TestAccountEndToEnd::pressUpgrade() {
    QQuickItem* card = nullptr;
    // The assignment inside the condition keeps the card that ended the wait. The wait's own
    // result can be ignored because a timeout leaves the card null, which is tested next.
    RunningApp::waitFor([&] { return (card = planCard(QStringLiteral("Premium Monthly"))); });
    // QVERIFY returns without a value and so cannot be used in a function that answers a QUrl; a
    // missing card ends the program instead.
    if (!card)
        qFatal("no premium monthly plan on the subscription screen");
    // Counted before the click, so a second checkout in the same test waits for a new address.
    // With one address recorded, the wait ends at two and last() is the new one.
    const qsizetype before = opener_.opened.size();
    app_->click(findItem(card, QStringLiteral("planButton")));
    if (!RunningApp::waitFor([&] { return opener_.opened.size() > before; }, 20000))
        qFatal("the checkout page was not handed to the browser");
    return opener_.opened.last();
}

void TestAccountEndToEnd::payingActivatesThePlanAndTheAccountPageShowsIt() {
    signUpOutAndIn(QStringLiteral("payer@example.com"));
    const QUrl checkout = startCheckout();
    QVERIFY(checkout.path().startsWith(QStringLiteral("/checkout/")));

    HeadlessChromium browser(*chromium_);
    browser.open(checkout.toString().toStdString());
    QVERIFY(browser.waitUntil("document.getElementById('pay-button') !== null",
                              std::chrono::seconds(30)));
    // The value of a comma expression is its last part, so the script answers true rather than the
    // undefined that click() returns.
    browser.evaluate("document.getElementById('pay-button').click(), true");
    QVERIFY(
        browser.waitUntil("location.pathname === '/payment-success'", std::chrono::seconds(30)));

    // Within a poll or two the screen closes and says so.
    QVERIFY(RunningApp::waitFor(
        [this] { return message() == QLatin1String("Subscription activated!"); }, 20000));
    waitForHome();
    // The signed-in user's data in the app must have been refreshed too, not only the screen
    // closed with a message.
    QCOMPARE(app_->evaluate(QStringLiteral("AuthProvider.user.subscription")).toString(),
             QStringLiteral("active"));

    chooseInDrawer(QStringLiteral("drawerAccount"));
    waitForPage(QStringLiteral("accountPage"));
    // The account page fills in its plan after it has opened, so the row is awaited by its value.
    QVERIFY(RunningApp::waitFor(
        [this] {
            return app_->item(QStringLiteral("planRow"))->property("value").toString() ==
                   QLatin1String("Premium Monthly");
        },
        20000));
    QQuickItem* entry = nullptr;
    // The condition stores the entry it finds, so the comparison below works on the same item that
    // ended the wait.
    QVERIFY(RunningApp::waitFor([&] {
        return (entry = findItem(app_->window().contentItem(), QStringLiteral("historyEntry0")));
    }));
    QCOMPARE(findItem(entry, QStringLiteral("historyPlanName"))->property("text").toString(),
             QStringLiteral("Premium Monthly"));
}

void TestAccountEndToEnd::cancellingLeavesThePollRunningAndTheScreenUsable() {
    signUpOutAndIn(QStringLiteral("canceller@example.com"));
    const QUrl checkout = startCheckout();

    HeadlessChromium browser(*chromium_);
    browser.open(checkout.toString().toStdString());
    QVERIFY(browser.waitUntil("document.getElementById('cancel-button') !== null",
                              std::chrono::seconds(30)));
    browser.evaluate("document.getElementById('cancel-button').click(), true");
    QVERIFY(browser.waitUntil("location.pathname === '/payment-cancel'", std::chrono::seconds(30)));

    // The first check finds nothing new: the buttons come back while polling goes on.
    QObject* controller = subscriptionController();
    QVERIFY(
        RunningApp::waitFor([&] { return !controller->property("checkoutBusy").toBool(); }, 20000));
    // That something does not happen can only be seen by letting time pass. After these seven
    // seconds the screen must still be open, the polling must still run, and the plan must still
    // be the free one.
    QTest::qWait(7000);
    QCOMPARE(app_->currentPage(), QStringLiteral("subscriptionScreen"));
    QVERIFY(controller->property("polling").toBool());
    QVERIFY(message() != QLatin1String("Subscription activated!"));
    QCOMPARE(app_->evaluate(QStringLiteral("AuthProvider.user.subscription")).toString(),
             QStringLiteral("free"));

    // Still usable: another checkout starts from the same screen.
    const QUrl again = pressUpgrade();
    // The second press has to produce a checkout of its own, not hand out the cancelled address
    // again.
    QVERIFY(again != checkout);
}

// Supplies main(), which creates the GUI application and runs the private slots of the class. The
// moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccountEndToEnd)
#include "tst_account_end_to_end.moc"
