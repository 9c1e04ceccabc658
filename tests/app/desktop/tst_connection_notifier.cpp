// Notifications about the connection, sent to a stand-in org.freedesktop.Notifications on a
// private session bus through the real state machine: what each change tells, and nothing once
// the user has turned that kind off on the general settings page.
#include <QDateTime>
#include <QGuiApplication>
#include <QTest>

#include "app/desktop/connection_notifier.h"
#include "app/providers/vpn_provider.h"
#include "app/ui/settings/general_settings_controller.h"
#include "tests/app/desktop/desktop_bus.h"
#include "tests/app/ui/ui_fixture.h"
#include "tests/support/await_task.h"

using vesk::ConnectionNotifier;
using vesk::testing::DesktopBus;
using vesk::testing::UiFixture;

namespace {

const vesk::Json kServer = {{"id", 1},
                            {"name", "Alpha"},
                            {"host", "alpha.example"},
                            {"port", 443},
                            {"server_Payment_type", "free"}};

const QString kConnected = QStringLiteral("notify Vesk VPN\tConnected to Alpha");
const QString kLost =
    QStringLiteral("notify Vesk VPN\tConnection lost\tThe tunnel stopped unexpectedly.");
const QString kFailed =
    QStringLiteral("notify Vesk VPN\tCould not connect\tThe connection failed.");

}  // namespace

// The bus is shared by all tests and belongs to main; the client and the notifier are made anew
// for each run of steps, so no setting or state carries over.
class TestConnectionNotifier : public QObject {
    Q_OBJECT
public:
    explicit TestConnectionNotifier(DesktopBus& bus) : bus_(bus) {}

private Q_SLOTS:
    void eachChangeIsToldUnlessTurnedOff_data();
    void eachChangeIsToldUnlessTurnedOff();
    void stopAskedForIsNotTold();

private:
    // Runs `steps` on a fresh client; the notifications the stand-in received meanwhile.
    QStringList notificationsOf(const std::function<void(UiFixture&)>& steps,
                                const char* turnedOff = nullptr);

    DesktopBus& bus_;
};

// Works in a fixed order: store the setting, create the notifier, save and load a server, drop
// earlier lines, run the steps, then collect up to a marker.
QStringList TestConnectionNotifier::notificationsOf(const std::function<void(UiFixture&)>& steps,
                                                    const char* turnedOff) {
    UiFixture fixture;
    if (turnedOff) {
        // This controller is gone before the notifier exists, so the choice has to reach the
        // notifier through what was stored, as it would after a restart.
        vesk::GeneralSettingsController settings;
        settings.setApiProvider(fixture.api);
        settings.setProperty(turnedOff, false);
        // QVERIFY cannot be used here, because it returns without a value and this function
        // returns a list.
        if (settings.property(turnedOff).toBool())
            qFatal("%s was not turned off", turnedOff);
    }
    ConnectionNotifier notifier(
        *fixture.vpn, fixture.preferences,
        [](const QString& title, const QString& body) { vesk::notifyDesktop(title, body); });
    const vesk::VpnServer server = vesk::testing::serverFrom(kServer);
    // The steps dereference selectedServer(), so a server has to be saved and loaded before they
    // run.
    vesk::testing::awaitTask(fixture.vpn->saveServer(server));
    vesk::testing::awaitTask(fixture.vpn->loadServer());
    // Drops whatever the setup or an earlier run printed, so that the result holds only what the
    // steps caused.
    bus_.takeLines();
    steps(fixture);
    // Whatever was sent has arrived once a marker sent after it has.
    vesk::notifyDesktop(QStringLiteral("end"), {});
    bus_.waitForLine(QStringLiteral("notify Vesk VPN\tend"));
    return bus_.takeLines();
}

// In each row the last line of "told" has to be the kind that "setting" turns off, because the
// test drops exactly that line for its second run. The setting is a QByteArray so that it can be
// passed on as a property name.
void TestConnectionNotifier::eachChangeIsToldUnlessTurnedOff_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("connected") << "connected" << QByteArray("notifyConnected")
                               << QStringList{kConnected};
    // Two lines, because finding the tunnel running at start-up is itself told as connected.
    QTest::newRow("tunnel lost") << "lost" << QByteArray("notifyTunnelLost")
                                 << QStringList{kConnected, kLost};
    QTest::newRow("connect failed")
        << "failed" << QByteArray("notifyConnectFailed") << QStringList{kFailed};
}

// Runs the same steps twice on separate clients: first with the settings untouched, then with one
// kind turned off.
void TestConnectionNotifier::eachChangeIsToldUnlessTurnedOff() {
    QFETCH(QString, change);
    QFETCH(QByteArray, setting);
    QFETCH(QStringList, told);

    const auto steps = [change](UiFixture& fixture) {
        fixture.allowConnect();
        fixture.vpn->startListeningVpnStatus();
        if (change == QLatin1String("lost")) {
            // A tunnel found running at start-up, which then stops on its own.
            fixture.serveServers(vesk::Json::array({kServer}));
            // The id has to match the one in kServer, so that the restored tunnel is shown under
            // the name Alpha. The start time lies 65 seconds back, as for a tunnel that was up
            // before this client.
            fixture.preferences.setInt(QStringLiteral("vpn_server_id"), 1);
            fixture.preferences.setInt(QStringLiteral("vpn_start_time"),
                                       QDateTime::currentMSecsSinceEpoch() - 65000);
            vesk::testing::awaitTask(fixture.vpn->restoreState());
            // On failure this leaves only the lambda; notificationsOf still finishes, and the test
            // is marked as failed.
            QCOMPARE(fixture.vpn->stateName(), QStringLiteral("connected"));
            // The flag changes before the signal is sent, so that anything asking the engine in
            // response hears the same answer.
            fixture.engine.runningOtherwise = false;
            Q_EMIT fixture.engine.vpnStatus(false);
            QTRY_VERIFY(!fixture.vpn->active());
            return;
        }
        // The failure is set before the shared start below, so this row takes the same path as
        // "connected" and differs only in how the engine answers.
        if (change == QLatin1String("failed"))
            fixture.engine.startFailure = QStringLiteral("no core");
        vesk::testing::awaitTask(
            fixture.vpn->startVpn(std::nullopt, *fixture.vpn->selectedServer()));
    };
    QCOMPARE(notificationsOf(steps), told);
    // The kind turned off is not told; the others still are.
    QStringList rest = told;
    // For "tunnel lost" this leaves the connected line; for the other two rows nothing is left, so
    // silence is expected.
    rest.removeLast();
    QCOMPARE(notificationsOf(steps, setting.constData()), rest);
}

void TestConnectionNotifier::stopAskedForIsNotTold() {
    const QStringList told = notificationsOf([](UiFixture& fixture) {
        fixture.allowConnect();
        vesk::testing::awaitTask(
            fixture.vpn->startVpn(std::nullopt, *fixture.vpn->selectedServer()));
        // The tunnel ends here as in the "lost" row, but by request, so the connected line has to
        // remain the only one.
        vesk::testing::awaitTask(fixture.vpn->stopVpn());
        QCOMPARE(fixture.vpn->stateName(), QStringLiteral("idle"));
    });
    QCOMPARE(told, QStringList{kConnected});
}

// A main of its own instead of QTEST_MAIN, because the private bus has to be up before anything
// connects to the session bus. The application comes first, since starting the bus already waits
// in the event loop.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    DesktopBus bus;
    if (const QString failure = bus.start(); !failure.isEmpty()) {
        qCritical("%s", qPrintable(failure));
        return 1;
    }
    TestConnectionNotifier test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connection_notifier.moc"
