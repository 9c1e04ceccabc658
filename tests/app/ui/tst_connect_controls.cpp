/*
 * Checks how the power button and the blocking overlay look and react in each state of the
 * connection. A test shows one control in a UiFixture, drives the state machine behind it into a
 * state, and then mostly clicks. The results are read from the message shown, the state reached,
 * the calls recorded by the test engine and the requests that arrived at the scripted backend.
 * Since those records also grow while a state is being set up, tests compare them with a copy or
 * with the last entry.
 */
#include <QColor>
#include <QTest>

#include "app/utils/detached_task.h"
#include "tests/app/ui/ui_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::UiFixture;

namespace {

// Has no width of its own, so the button keeps its natural size; the test of taps beside it uses a
// stretched variant.
const QByteArray kPowerButton = "PowerButtonWidget { anchors.centerIn: parent }";
const QByteArray kAccessPath = "/api/device/access-status";

const QColor kBlue("#2196F3");
const QColor kGreen("#4CAF50");
const QColor kRed("#F44336");

// A state machine that was stopping while the engine had not come up yet.
void driveToDisconnectingBeforeTheEngineRan(UiFixture& f) {
    // The engine is not running in "connecting". Holding stops then keeps the stop pending, which
    // freezes the machine in "disconnecting" for as long as the test looks at it.
    f.driveTo(QStringLiteral("connecting"));
    f.engine.holdStops = true;
    // Detached and not awaited: with stops held the task would not finish, and the test would hang
    // here.
    detach(f.vpn->stopVpn());
    QCOMPARE(f.vpn->stateName(), QStringLiteral("disconnecting"));
    QVERIFY(!f.vpn->engineRunning());
}

// A stop whose engine stop failed: the state machine is in error with the engine still up.
void driveToErrorWithEngineRunning(UiFixture& f) {
    // Starts from "connected" because the engine has to be running for its stop to fail.
    f.driveTo(QStringLiteral("connected"));
    f.engine.stopFailure = QStringLiteral("the helper did not answer");
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.vpn->stopVpn()));
    // Cleared again so that the next stop can succeed; the test that taps out of this error
    // depends on it.
    f.engine.stopFailure.reset();
    QCOMPARE(f.vpn->stateName(), QStringLiteral("error"));
    QVERIFY(f.vpn->engineRunning());
}

// Two rows need more than a state name, because the same state looks different with the engine up
// or down. Other names go to the fixture as they are.
void driveToCase(UiFixture& f, const QString& setup) {
    if (setup == QLatin1String("disconnecting before the engine ran"))
        driveToDisconnectingBeforeTheEngineRan(f);
    else if (setup == QLatin1String("error with the engine running"))
        driveToErrorWithEngineRunning(f);
    else
        f.driveTo(setup);
}

}  // namespace

// Tests up to messagesReplaceEachOther are about the power button, in the order of its life: look,
// refused taps, start, failure and stop. The last three slots cover the overlay.
class TestConnectControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void discFollowsTheState_data();
    void discFollowsTheState();
    void tapWithoutServerAsksForOne();
    void onlyTheControlsSquareTakesTaps_data();
    void onlyTheControlsSquareTakesTaps();
    void tapWhileBusy_data();
    void tapWhileBusy();
    void refusalsShowTheBackendsMessage_data();
    void refusalsShowTheBackendsMessage();
    void subscribeActionOpensTheSubscriptionScreen();
    void allowedTapStartsTheSelectedServer_data();
    void allowedTapStartsTheSelectedServer();
    void failuresBeforeTheStartAreShown_data();
    void failuresBeforeTheStartAreShown();
    void tapWhileActiveStops_data();
    void tapWhileActiveStops();
    void messagesReplaceEachOther();

    void overlayTextPerState_data();
    void overlayTextPerState();
    void overlayTakesPointerInputOnlyWhileShown();
};

// The disc follows the engine more than the state: green while it runs, even in an error, and
// otherwise blue, or red when stopping. The inner ring turns red for stopping alone, and the dots
// show while a change is under way.
void TestConnectControls::discFollowsTheState_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<QColor>("innerRing");
    QTest::addColumn<bool>("dotsShown");
    QTest::newRow("idle") << "idle" << kBlue << kGreen << false;
    QTest::newRow("loadingServer") << "loadingServer" << kBlue << kGreen << false;
    QTest::newRow("preparing") << "preparing" << kBlue << kGreen << true;
    QTest::newRow("connecting") << "connecting" << kBlue << kGreen << true;
    QTest::newRow("connected") << "connected" << kGreen << kGreen << false;
    // Reached by way of a running engine, so the disc is still green; the next row stops before
    // the engine came up and gets a red one.
    QTest::newRow("disconnecting, engine up") << "disconnecting" << kGreen << kRed << true;
    QTest::newRow("disconnecting, engine not up")
        << "disconnecting before the engine ran" << kRed << kRed << true;
    QTest::newRow("error") << "error" << kBlue << kGreen << false;
    QTest::newRow("error, engine up")
        << "error with the engine running" << kGreen << kGreen << false;
}

void TestConnectControls::discFollowsTheState() {
    QFETCH(QString, setup);
    QFETCH(QColor, disc);
    QFETCH(QColor, innerRing);
    QFETCH(bool, dotsShown);
    UiFixture f;
    // Shown before the state is driven, so the colours must follow the change and not just be
    // right at the start.
    f.show(kPowerButton);
    driveToCase(f, setup);

    QCOMPARE(f.item("powerButton")->property("discColor").value<QColor>(), disc);
    QCOMPARE(f.item("powerDots")->property("secondColor").value<QColor>(), innerRing);
    // While the dots are shown the disc's size keeps changing, so its scale is compared only when
    // they are hidden.
    QCOMPARE(f.item("powerDots")->isVisible(), dotsShown);
    // The disc pulses only with the dots.
    if (!dotsShown)
        QCOMPARE(f.item("powerDisc")->scale(), 1.0);
}

void TestConnectControls::tapWithoutServerAsksForOne() {
    UiFixture f;
    // With the identifier known and access granted, the missing server is the one thing left to
    // refuse the tap.
    f.knowDeviceUid();
    f.answerAccess({{"can_start", true}});
    f.show(kPowerButton);

    f.click("powerTapTarget");

    // Compared without waiting, since this refusal is decided on the spot and no request goes out.
    QCOMPARE(f.message(), QStringLiteral("Please select a server first"));
    QCOMPARE(f.messageAction(), QString());
    QVERIFY(f.backend.requests().empty());
    QCOMPARE(f.vpn->stateName(), QStringLiteral("idle"));
}

// The edge of the square lies between 110 and 160 from the centre. The row at 110 shows that the
// whole square takes taps and not just the round disc.
void TestConnectControls::onlyTheControlsSquareTakesTaps_data() {
    QTest::addColumn<int>("offsetFromCentre");
    QTest::addColumn<bool>("taken");
    QTest::newRow("centre") << 0 << true;
    QTest::newRow("inside the square, beside the disc") << 110 << true;
    QTest::newRow("beside the square") << 160 << false;
}

// The home page stretches the control across the page; taps beside its square do nothing.
void TestConnectControls::onlyTheControlsSquareTakesTaps() {
    QFETCH(int, offsetFromCentre);
    QFETCH(bool, taken);
    UiFixture f;
    f.show("PowerButtonWidget { anchors.centerIn: parent; width: parent.width }");
    QQuickItem* control = f.item("powerButton");
    // Taken from the stretched control's own size, so the offsets count from where the square is
    // drawn.
    const QPointF centre =
        control->mapToScene(QPointF(control->width() / 2, control->height() / 2));

    QTest::mouseClick(f.window(), Qt::LeftButton, Qt::NoModifier,
                      (centre + QPointF(offsetFromCentre, 0)).toPoint());

    // No server is selected, so a tap that gets through gives itself away by this message.
    QCOMPARE(f.message(), taken ? QStringLiteral("Please select a server first") : QString());
}

void TestConnectControls::tapWhileBusy_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");
    // The control takes no tap while the connection changes; a server load shows its label.
    QTest::newRow("loadingServer") << "loadingServer"
                                   << "Loading server...";
    QTest::newRow("preparing") << "preparing"
                               << "";
    QTest::newRow("connecting") << "connecting"
                                << "";
    QTest::newRow("disconnecting") << "disconnecting"
                                   << "";
}

void TestConnectControls::tapWhileBusy() {
    QFETCH(QString, state);
    QFETCH(QString, shown);
    UiFixture f;
    // Access would be granted, so a tap that slipped through would go on to ask the backend and be
    // caught below.
    f.answerAccess({{"can_start", true}});
    f.show(kPowerButton);
    f.driveTo(state);
    // Copied after the state was driven, as reaching it makes engine calls too. An equal list
    // afterwards means the tap added none.
    const QStringList engineCalls = f.engine.calls;

    f.click("powerTapTarget");

    QCOMPARE(f.message(), shown);
    QCOMPARE(f.vpn->stateName(), state);
    QCOMPARE(f.engine.calls, engineCalls);
    QVERIFY(f.backend.requestsTo(kAccessPath.toStdString()).empty());
}

// Three reasons offer "Subscribe", and other reasons or none give no action. A missing message is
// replaced by a general one, while the number 7 is shown as text.
void TestConnectControls::refusalsShowTheBackendsMessage_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("action");
    QTest::newRow("subscription required")
        << QByteArray(R"({"can_start":false,"reason":"subscription_required",
                          "message":"Your plan does not include this server"})")
        << "Your plan does not include this server"
        << "Subscribe";
    QTest::newRow("free limit reached, no message")
        << QByteArray(R"({"can_start":false,"reason":"free_limit_reached"})")
        << "VPN cannot start right now"
        << "Subscribe";
    QTest::newRow("plan expired")
        << QByteArray(R"({"can_start":false,"reason":"plan_expired","message":"Plan expired"})")
        << "Plan expired"
        << "Subscribe";
    QTest::newRow("other reason")
        << QByteArray(
               R"({"can_start":false,"reason":"maintenance","message":"Server under maintenance"})")
        << "Server under maintenance"
        << "";
    QTest::newRow("no reason, no message")
        << QByteArray(R"({"can_start":false})") << "VPN cannot start right now"
        << "";
    QTest::newRow("can_start missing") << QByteArray(R"({"message":"Not now"})") << "Not now"
                                       << "";
    // Only the boolean true grants access. The text "true", the number 1 and a missing value all
    // refuse, so a malformed answer cannot start the connection.
    QTest::newRow("can_start is the text true")
        << QByteArray(R"({"can_start":"true"})") << "VPN cannot start right now"
        << "";
    QTest::newRow("can_start is 1") << QByteArray(R"({"can_start":1,"message":7})") << "7"
                                    << "";
}

void TestConnectControls::refusalsShowTheBackendsMessage() {
    QFETCH(QByteArray, status);
    QFETCH(QString, shown);
    QFETCH(QString, action);
    UiFixture f;
    f.allowConnect();
    f.answerAccess(Json::parse(status.toStdString()));
    f.show(kPowerButton);
    f.driveTo("idle");

    f.click("powerTapTarget");

    // Waited for, because the refusal arrives with the backend's answer.
    QTRY_COMPARE(f.message(), shown);
    QCOMPARE(f.messageAction(), action);
    // The refusal stays on the home page as the failed start's reason, until the next start.
    QCOMPARE(f.vpn->stateName(), QStringLiteral("error"));
    QCOMPARE(f.vpn->failure(), VpnFailure::AccessRefused);
    // The recorded calls carry their arguments, so the list is joined to search for the bare name;
    // asking the list itself would match whole entries.
    QVERIFY(!f.engine.calls.join(' ').contains("startVpnMethod"));
}

void TestConnectControls::subscribeActionOpensTheSubscriptionScreen() {
    UiFixture f;
    f.allowConnect();
    f.answerAccess({{"can_start", false}, {"reason", "subscription_required"}});
    // The plans load once the screen opens; a failure would show a message of its own.
    f.backend.on("GET", "/api/plans", testing::TestHttpServer::Reply{200, "[]"});
    f.show(kPowerButton);
    f.driveTo("idle");
    f.click("powerTapTarget");
    QTRY_COMPARE(f.messageAction(), QStringLiteral("Subscribe"));
    f.settleLayouts();
    // The bar slides in; the action is clicked where it comes to rest.
    QQuickItem* action = f.item("snackBarAction");
    // No real position at first, so the first look cannot pass as standing still. The lambda runs
    // again at each retry and succeeds when two looks in a row find the action at the same place
    // and visible.
    QPointF last(-1, -1);
    QTRY_VERIFY([&] {
        const QPointF now = action->mapToScene(QPointF(0, 0));
        const bool still = now == last;
        last = now;
        return still && action->isVisible();
    }());

    f.click(action);

    QTRY_COMPARE(f.currentPage(), QStringLiteral("subscriptionScreen"));
    // Using the action also takes the message away.
    QCOMPARE(f.message(), QString());
}

// An earlier failure must not block the button: a tap in "error" with the engine down starts just
// as one in "idle" does.
void TestConnectControls::allowedTapStartsTheSelectedServer_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("idle") << "idle";
    QTest::newRow("error") << "error";
}

void TestConnectControls::allowedTapStartsTheSelectedServer() {
    QFETCH(QString, from);
    UiFixture f;
    f.answerAccess({{"can_start", true}});
    f.show(kPowerButton);
    f.driveTo(from);
    f.allowConnect();

    f.click("powerTapTarget");

    QTRY_COMPARE(f.vpn->stateName(), QStringLiteral("connected"));
    const auto requests = f.backend.requestsTo(kAccessPath.toStdString());
    // One tap asks for access once, with the device and the server in question.
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(Json::parse(requests[0].body).dump(),
             Json({{"device_uid", "device-1"}, {"server_id", 1}}).dump());
    // Matches a whole entry, so the arguments handed to the engine are checked along with the
    // call.
    QVERIFY(f.engine.calls.contains("startVpnMethod allow [] alpha.example"));
    QCOMPARE(f.message(), QString());
}

void TestConnectControls::failuresBeforeTheStartAreShown_data() {
    QTest::addColumn<bool>("deviceUidKnown");
    QTest::addColumn<QString>("shownPrefix");
    // The server's plain "down" is not shown; status 500 is turned into a general sentence.
    QTest::newRow("access check refused by the backend")
        << true << "Failed to start VPN: The Vesk service ran into a problem. Try again later.";
    // No identifier stored and no host to ask for one.
    QTest::newRow("device identifier unavailable") << false << "Failed to start VPN: ";
}

void TestConnectControls::failuresBeforeTheStartAreShown() {
    // Decides how far the start gets: with an identifier it fails at the access check, without one
    // it fails before that request.
    QFETCH(bool, deviceUidKnown);
    QFETCH(QString, shownPrefix);
    UiFixture f;
    f.backend.on("POST", kAccessPath.toStdString(), testing::TestHttpServer::Reply{500, "down"});
    f.show(kPowerButton);
    f.driveTo("idle");
    if (deviceUidKnown)
        f.knowDeviceUid();

    f.click("powerTapTarget");

    QTRY_VERIFY(!f.message().isEmpty());
    // Compares the beginning alone, as the second row leaves the rest of the text open. On failure
    // the message received is printed.
    QVERIFY2(f.message().startsWith(shownPrefix), qPrintable(f.message()));
    // Kept as the failed start's reason, with the failure's text beside it.
    QCOMPARE(f.vpn->stateName(), QStringLiteral("error"));
    // Both rows end with the same reason, though in the second the check could not even be asked
    // for.
    QCOMPARE(f.vpn->failure(), VpnFailure::AccessCheckFailed);
    QVERIFY(f.message().endsWith(f.vpn->failureDetail()));
    // The flag becomes the expected count: true gives one request, false gives none.
    QCOMPARE(f.backend.requestsTo(kAccessPath.toStdString()).size(), size_t(deviceUidKnown));
}

// What matters is the running engine: with it up, a tap in "error" stops the connection, where the
// same state with the engine down would start one.
void TestConnectControls::tapWhileActiveStops_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("connected") << "connected";
    QTest::newRow("error with the engine running") << "error with the engine running";
}

void TestConnectControls::tapWhileActiveStops() {
    QFETCH(QString, setup);
    UiFixture f;
    f.answerAccess({{"can_start", true}});
    f.show(kPowerButton);
    driveToCase(f, setup);

    f.click("powerTapTarget");

    QTRY_COMPARE(f.vpn->stateName(), QStringLiteral("idle"));
    QVERIFY(!f.vpn->engineRunning());
    // Compares the last recorded call, so nothing may be asked of the engine after the stop.
    QVERIFY(f.engine.calls.endsWith("safeStopWindows alpha.example"));
    // Ending a connection needs no permission, so no access check goes out.
    QVERIFY(f.backend.requestsTo(kAccessPath.toStdString()).empty());
}

void TestConnectControls::messagesReplaceEachOther() {
    UiFixture f;
    f.allowConnect();
    // An expired plan brings the "Subscribe" action, which makes this the message that stays.
    f.answerAccess({{"can_start", false}, {"reason", "plan_expired"}, {"message", "Renew"}});
    f.show(kPowerButton);
    f.driveTo("idle");
    f.click("powerTapTarget");
    QTRY_COMPARE(f.message(), QStringLiteral("Renew"));

    // A message that stays until dismissed still gives way to the next one at once.
    f.answerAccess({{"can_start", false}, {"message", "Later"}});
    // The first refusal left the machine in "error", from where this tap starts a new attempt. Its
    // answer names no reason, so the old action must vanish with the old message.
    f.click("powerTapTarget");

    QTRY_COMPARE(f.message(), QStringLiteral("Later"));
    QCOMPARE(f.messageAction(), QString());
}

// An empty text stands for a hidden overlay, so one column tells both whether it is shown and what
// it says. "preparing" and "connecting" share a text because the user sees them as one step.
void TestConnectControls::overlayTextPerState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("idle") << "idle"
                          << "";
    QTest::newRow("loadingServer") << "loadingServer"
                                   << "Please wait...";
    QTest::newRow("preparing") << "preparing"
                               << "Connecting...";
    QTest::newRow("connecting") << "connecting"
                                << "Connecting...";
    QTest::newRow("connected") << "connected"
                               << "";
    QTest::newRow("disconnecting") << "disconnecting"
                                   << "Disconnecting...";
    QTest::newRow("error") << "error"
                           << "";
}

void TestConnectControls::overlayTextPerState() {
    QFETCH(QString, state);
    QFETCH(QString, text);
    UiFixture f;
    f.show("VpnBlockingOverlay { anchors.fill: parent }");
    f.driveTo(state);

    // Visibility is compared in every row, the text just where there is one.
    QCOMPARE(f.item("vpnBlockingOverlay")->isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(f.item("overlayText")->property("text").toString(), text);
}

void TestConnectControls::overlayTakesPointerInputOnlyWhileShown() {
    UiFixture f;
    // The button comes first, so the overlay is stacked above it and gets the pointer input first
    // when visible.
    f.show(
        "Button { objectName: 'behind'; property int clicks: 0; onClicked: clicks++ }\n"
        "VpnBlockingOverlay { anchors.fill: parent }");
    QQuickItem* behind = f.item("behind");

    f.click(behind);
    // In "idle" the overlay is hidden and the click reaches the button. This first count also
    // proves that the click lands on it, which gives the unchanged count below its meaning.
    QCOMPARE(behind->property("clicks").toInt(), 1);

    f.driveTo("preparing");
    // The same click at the same place is now swallowed by the overlay, and the count stays at 1.
    f.click(behind);
    QCOMPARE(behind->property("clicks").toInt(), 1);
}

QTEST_MAIN(TestConnectControls)
#include "tst_connect_controls.moc"
