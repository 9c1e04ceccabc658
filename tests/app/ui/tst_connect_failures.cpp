// The whole client over real parts (backend, host, stand-in core and helper service) when a
// connect cannot succeed: the home page and the server screen show the failure and its reason,
// never "Connected". And a change of server while connected moves the tunnel: the helper hears
// "stop" for the old host before "start" for the new one.
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "app/providers/vpn_provider.h"
#include "app/shared_state.h"
#include "host/platform/utf16_text.h"
#include "tests/support/backend_process.h"
#include "tests/support/running_app.h"
#include "tests/support/standins.h"

using namespace vesk;
using testing::BackendProcess;
using testing::RunningApp;
using testing::StandinService;
using testing::TempFolder;

namespace {

// The demo servers plus one generated: "Frankfurt 5" is a second free server.
BackendProcess::Setup withTwoFreeServers() {
    BackendProcess::Setup setup;
    setup.serverCount = 5;
    return setup;
}

// Where the state machine says it has come to rest after a connect: up to the 25 s of its own
// engine confirmation.
constexpr int kConnectLimitMs = 60000;

QString textOf(RunningApp& app, const char* objectName) {
    return app.item(QString::fromLatin1(objectName))->property("text").toString();
}

std::vector<std::string> requestsOf(const StandinService& service) {
    std::vector<std::string> texts;
    for (const auto& bytes : service.Requests()) {
        std::u16string units;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0)
                break;
            units += unit;
        }
        texts.push_back(platform::Utf16ToUtf8(units));
    }
    return texts;
}

// A client started as a guest, past its start-up work and the code prompt, registered, with a
// server selected.
class Client {
public:
    Client(const std::string& helperEndpoint)
        : core_(testing::InstallStandinCore(coreFolder_.Path())),
          app_({backend_.baseUrl(), core_, helperEndpoint}) {
        if (!RunningApp::waitFor(
                [&] {
                    QObject* home = app_.find(QStringLiteral("vpnHomePage"));
                    return home && home->property("startUpFinished").toBool();
                },
                30000))
            qFatal("the home page did not finish its start-up");
        if (QObject* prompt = app_.find(QStringLiteral("codeLoginDialog"))) {
            QMetaObject::invokeMethod(prompt, "close");
            RunningApp::waitFor([prompt] { return !prompt->property("visible").toBool(); });
        }
        if (!RunningApp::waitFor(
                [&] {
                    return vpn().selectedServer() &&
                           app_.state().preferences().getString("device_xray_client_uuid");
                },
                30000))
            qFatal("the device did not register or no server was selected");
    }

    RunningApp& app() { return app_; }
    VpnProvider& vpn() { return app_.state().vpnProvider(); }

    // Taps the power control and waits until the connection has come to rest.
    void connect() {
        app_.click(QStringLiteral("powerTapTarget"));
        if (!RunningApp::waitFor([&] { return vpn().busy(); }, 10000))
            qWarning("the connect did not begin: %s",
                     qPrintable(
                         app_.evaluate(QStringLiteral(
                                           "AppNavigation.messenger ? "
                                           "JSON.stringify(AppNavigation.messenger.current) : ''"))
                             .toString()));
        if (!RunningApp::waitFor([&] { return !vpn().busy(); }, kConnectLimitMs))
            qFatal("the connect did not come to rest");
    }

    QObject* openServerScreen() {
        app_.click(QStringLiteral("changeServerButton"));
        RunningApp::waitFor([&] {
            QObject* list = app_.find(QStringLiteral("serverList"));
            return list && list->property("visible").toBool() &&
                   list->property("count").toInt() > 0;
        });
        QMetaObject::invokeMethod(app_.find(QStringLiteral("serverList")), "forceLayout");
        app_.settleFrames();
        return app_.find(QStringLiteral("serverScreen"))->property("controller").value<QObject*>();
    }

private:
    BackendProcess backend_{withTwoFreeServers()};
    TempFolder coreFolder_{"vesk-core"};
    std::string core_;
    RunningApp app_;
};

}  // namespace

class TestConnectFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedConnectShowsWhy_data();
    void failedConnectShowsWhy();
    void changingServerWhileConnectedMovesTheTunnel();
};

void TestConnectFailures::failedConnectShowsWhy_data() {
    QTest::addColumn<QStringList>("serviceReplies");  // none: no service listens
    QTest::addColumn<int>("coreLifetimeMs");          // 0: the core stays up
    QTest::addColumn<VpnFailure>("failure");
    QTest::addColumn<QString>("explanation");

    QTest::newRow("helper service absent")
        << QStringList{} << 0 << VpnFailure::HelperUnreachable
        << "The VPN helper service is not running, so no tunnel can be set up. Start the helper "
           "service (see \"Helper service\" in the README) and try again.";
    QTest::newRow("helper service refuses")
        << QStringList{"text:exitCode=0;", "text:ok=false;exitCode=5;", "text:exitCode=0;"} << 0
        << VpnFailure::HelperRefused << "The VPN helper service refused to set up the tunnel.";
    // The core is up when the host starts it and when the engine client first asks, and gone
    // by the time the helper has answered "start".
    QTest::newRow("core never reports running")
        << QStringList{"text:exitCode=0;", "slow:2500:ok=true;exitCode=0;", "text:exitCode=0;"}
        << 1200 << VpnFailure::EngineNotConfirmed
        << "The tunnel engine did not report running in time.";
}

void TestConnectFailures::failedConnectShowsWhy() {
    QFETCH(QStringList, serviceReplies);
    QFETCH(int, coreLifetimeMs);
    QFETCH(VpnFailure, failure);
    QFETCH(QString, explanation);
    if (coreLifetimeMs > 0)
        qputenv("VESK_STANDIN_CORE_LIFETIME_MS", QByteArray::number(coreLifetimeMs));
    const auto lifetime = qScopeGuard([] { qunsetenv("VESK_STANDIN_CORE_LIFETIME_MS"); });
    std::unique_ptr<StandinService> service;
    TempFolder nowhere("vesk-no-service");
    if (!serviceReplies.isEmpty()) {
        std::vector<std::string> replies;
        for (const QString& reply : serviceReplies)
            replies.push_back(reply.toStdString());
        service = std::make_unique<StandinService>(replies);
    }
    Client client(service ? service->Endpoint() : testing::UnusedHelperEndpoint(nowhere));

    client.connect();

    // The home page, where the user pressed.
    QCOMPARE(client.vpn().state(), VpnViewState::error);
    QCOMPARE(client.vpn().failure(), failure);
    QVERIFY(!client.vpn().active());
    QCOMPARE(textOf(client.app(), "connectionStateText"), QStringLiteral("Connection error"));
    QVERIFY(client.app().item(QStringLiteral("failureNotice"))->isVisible());
    QCOMPARE(textOf(client.app(), "noticeText"), explanation);
    // No raw exit codes for the user where the words say it all.
    if (failure != VpnFailure::HelperRefused)
        QCOMPARE(textOf(client.app(), "noticeDetail"), QString());

    // The server screen tells the same, and offers a connect, not a stop.
    QObject* controller = client.openServerScreen();
    QVERIFY(!controller->property("vpnRunning").toBool());
    QCOMPARE(textOf(client.app(), "statusText"), QStringLiteral("Disconnected"));
    QCOMPARE(textOf(client.app(), "serverToggle"), QStringLiteral("Connect"));
    QQuickItem* screen = client.app().item(QStringLiteral("serverScreen"));
    auto* notice = screen->findChild<QQuickItem*>(QStringLiteral("failureNotice"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->findChild<QQuickItem*>(QStringLiteral("noticeText"))->property("text"),
             QVariant(explanation));
}

void TestConnectFailures::changingServerWhileConnectedMovesTheTunnel() {
    StandinService service({"text:ok=true;exitCode=0;"});
    Client client(service.Endpoint());
    const QString oldHost = client.vpn().selectedServer()->host;
    client.connect();
    QCOMPARE(client.vpn().state(), VpnViewState::connected);

    client.openServerScreen();
    // As a user would, the list is scrolled until the fifth card is in view.
    QMetaObject::invokeMethod(client.app().item(QStringLiteral("serverList")),
                              "positionViewAtIndex", Q_ARG(int, 4),
                              Q_ARG(int, 4 /* ListView.Contain */));
    client.app().click(QStringLiteral("serverCard4"));
    client.app().click(QStringLiteral("backButton"));

    QVERIFY(RunningApp::waitFor(
        [&] {
            return client.vpn().state() == VpnViewState::connected &&
                   client.vpn().selectedServer()->host == QLatin1String("s5.vpn.example");
        },
        kConnectLimitMs));
    const std::vector<std::string> requests = requestsOf(service);
    const auto at = [&](const std::string& request, size_t from) {
        for (size_t i = from; i < requests.size(); ++i) {
            if (requests[i] == request)
                return i;
        }
        return requests.size();
    };
    const std::string old = oldHost.toStdString();
    const size_t started = at("start " + old, 0);
    const size_t stopped = at("stop " + old, started + 1);
    const size_t moved = at("start s5.vpn.example", stopped + 1);
    QVERIFY2(moved < requests.size(), "expected start old, stop old, then start new");
    // Nothing went to the old host after its stop.
    for (size_t i = stopped + 1; i < requests.size(); ++i)
        QVERIFY(requests[i].find(old) == std::string::npos);
    QCOMPARE(textOf(client.app(), "connectionStateText"), QStringLiteral("Connected"));
}

QTEST_MAIN(TestConnectFailures)
#include "tst_connect_failures.moc"
