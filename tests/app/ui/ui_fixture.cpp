/*
 * Runs QML scenes over a real SharedState and steers it into chosen connection states. makeState()
 * joins the state to the fixture's scripted backend, engine client and temporary stores; show()
 * then builds a window around a page, and the lookups, clicks and key presses work on that window,
 * so show() has to come first. Busy states are held by three switches: framesAllowed,
 * engine.holdStops and the global holdServerList. driveTo() sets them, and settle() opens them
 * again on destruction, after the window and the QML engine are gone but while the state still
 * lives.
 */
#include "tests/app/ui/ui_fixture.h"

#include <QtQuickTest/quicktest.h>
#include <qcorotimer.h>
#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/services/session_tokens.h"
#include "app/utils/detached_task.h"
#include "tests/support/await_task.h"

namespace vesk::testing {
namespace {

// Requests for the server list wait while this is set; see driveTo("loadingServer").
std::atomic<bool> holdServerList{false};

const Json kDefaultServer = {{"id", 1},
                             {"name", "Alpha"},
                             {"host", "alpha.example"},
                             {"port", 443},
                             {"server_Payment_type", "free"}};

// Views made by a delegate (list entries) have a parent item but no parent object, so the
// search follows both trees.
QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (root->objectName() == objectName)
        return root;
    if (auto* child = root->findChild<QQuickItem*>(objectName))
        return child;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Polls until done() holds or ten seconds have passed. Events are processed in between, since the
// coroutines and timers being waited for resume on the event loop.
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}

}  // namespace

VpnServer serverFrom(const Json& object) {
    return VpnServer::fromJson(object);
}

// makeState() uses folder, backend, messenger and engine, so these members must stay declared
// before state; the references and pointers that follow are taken from the finished state.
UiFixture::UiFixture(const QUrl& apiBaseUrl)
    : state(makeState(apiBaseUrl)),
      preferences(state->preferences()),
      secureStore(state->secureStore()),
      auth(&state->authProvider()),
      vpn(&state->vpnProvider()),
      api(&state->apiProvider()),
      deviceUsage(&state->deviceUsageProvider()) {
    // The flag outlives a fixture, so an earlier test's value is cleared here.
    holdServerList = false;
}

UiFixture::~UiFixture() {
    // The views go first, so that nothing they started reports to them any more.
    window_.reset();
    qml_.reset();
    settle();
}

std::unique_ptr<SharedState> UiFixture::makeState(const QUrl& apiBaseUrl) {
    SharedStateParts parts;
    parts.messenger = &messenger;
    parts.engineClient = &engine;
    parts.secureStore = std::make_unique<SecureStore>(folder.filePath(QStringLiteral("secure")));
    parts.preferencesFile = folder.filePath(QStringLiteral("preferences.ini"));
    parts.apiBaseUrl =
        apiBaseUrl.isEmpty() ? QUrl(QString::fromStdString(backend.baseUrl())) : apiBaseUrl;
    parts.vpnTimings.confirmPollInterval = std::chrono::milliseconds(1);
    parts.vpnTimings.settleDelay = std::chrono::milliseconds(0);
    // Each frame wait uses up one unit of framesAllowed and holds at zero. With 1, the first wait
    // passes and leaves 0, and the second polls every millisecond until the count is raised. The
    // lambda is a coroutine that reads its capture after suspending, so the closure has to outlive
    // a wait in progress.
    parts.vpnTimings.waitForFrame = [this]() -> QCoro::Task<> {
        while (framesAllowed <= 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        --framesAllowed;
    };
    return std::make_unique<SharedState>(std::move(parts));
}

void UiFixture::settle() {
    // The holds are lifted before the wait; with one still in place, the state could stay busy for
    // the full ten seconds. A timeout only warns, and destruction goes on.
    framesAllowed = 1 << 30;
    engine.holdStops = false;
    holdServerList = false;
    if (!waitFor([this] { return !vpn->busy() && !deviceUsage->isLoading(); }))
        qWarning("the state machine did not come to rest");
}

void UiFixture::show(const QByteArray& pageContent) {
    qml_ = std::make_unique<QQmlEngine>();
    qml_->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(qml_.get());
    component.setData(
        "import QtQuick\n"
        "import QtQuick.Controls.Material\nimport QtQuick.Layouts\n"
        "import Vesk\n"
        "ApplicationWindow {\n"
        "    width: 480; height: 1000; visible: true\n"
        "    StackView {\n"
        "        id: stack; objectName: 'stack'; anchors.fill: parent\n"
        "        initialItem: Page {\n"
        "            id: page; objectName: 'homePage'\n" +
            pageContent +
            "\n        }\n"
            "    }\n"
            "    Component.onCompleted: AppNavigation.stack = stack\n"
            "}\n",
        QUrl(QStringLiteral("qrc:/tests/Scene.qml")));
    // create() gives null on a QML error, and the cast gives null for a root that is not a window.
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    QVERIFY2(window_, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

bool UiFixture::has(const QString& objectName) const {
    return findItem(window_->contentItem(), objectName) != nullptr;
}

QQuickItem* UiFixture::item(const QString& objectName) const {
    QQuickItem* found = findItem(window_->contentItem(), objectName);
    // qFatal ends the whole program, so callers use the result without a null check; has() is for
    // items that may be absent.
    if (!found)
        qFatal("no item named %s", qPrintable(objectName));
    return found;
}

void UiFixture::click(const QString& objectName) {
    click(item(objectName));
}

void UiFixture::click(QQuickItem* target) {
    // A page still sliding in would move the target under the pointer.
    QVERIFY(waitFor([this] { return !item(QStringLiteral("stack"))->property("busy").toBool(); }));
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The click takes window coordinates: an unscaled 100 by 40 item at (20, 60) in the scene is
    // hit at (70, 80).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void UiFixture::type(const QString& objectName, const QString& text) {
    QQuickItem* field = item(objectName);
    // Keys go to the window's focused item, so focus comes first; selecting all and one Backspace
    // then empty the field.
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    QTest::keyClick(window_.get(), Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::keyClick(window_.get(), character.toLatin1());
}

std::size_t UiFixture::reads(const std::string& path) const {
    std::size_t count = 0;
    // A match adds true as 1, so GET, POST, GET on the path count as 2.
    for (const auto& request : backend.requestsTo(path))
        count += request.method == "GET";
    return count;
}

Json UiFixture::lastBody(const std::string& method, const std::string& path) const {
    Json body;
    for (const auto& request : backend.requests()) {
        if (request.method == method && request.path == path)
            body = Json::parse(request.body);
    }
    return body;
}

void UiFixture::settleLayouts() {
    // A layout not yet polished still holds its items where they were before the change; a
    // loaded machine can poll twice between two polishes.
    QVERIFY(QQuickTest::qWaitForPolish(window_.get()));
}

QString UiFixture::message() const {
    return item(QStringLiteral("snackBarHost"))->property("text").toString();
}

QString UiFixture::messageAction() const {
    auto* action = item(QStringLiteral("snackBarAction"));
    return action->isVisible() ? action->property("text").toString() : QString();
}

QString UiFixture::currentPage() const {
    auto* page = item(QStringLiteral("stack"))->property("currentItem").value<QQuickItem*>();
    return page ? page->objectName() : QString();
}

void UiFixture::knowDeviceUid() {
    preferences.setString(QStringLiteral("device_uid"), QStringLiteral("device-1"));
}

void UiFixture::allowConnect() {
    knowDeviceUid();
    preferences.setString(QStringLiteral("device_xray_client_uuid"), QStringLiteral("client-1"));
    engine.runningOtherwise = true;
}

void UiFixture::answerAccess(const Json& status) {
    backend.on("POST", "/api/device/access-status", TestHttpServer::Reply{200, status.dump()});
}

void UiFixture::serveServers(const Json& servers) {
    backend.on("GET", "/api/vpn/servers", TestHttpServer::Reply{200, servers.dump()});
}

void UiFixture::signIn(const Json& user) {
    // init() restores the session from the stores, so everything is written before it runs. The
    // expiry lies 3600 seconds ahead, which keeps the token valid during the test.
    preferences.setBool(QStringLiteral("remember_me"), true);
    secureStore.write(QStringLiteral("access_token"), QStringLiteral("access-1"));
    secureStore.write(QStringLiteral("refresh_token"), QStringLiteral("refresh-1"));
    secureStore.write(QStringLiteral("expires_at"),
                      formatExpiry(QDateTime::currentDateTime().addSecs(3600)));
    secureStore.write(QStringLiteral("user"), QString::fromStdString(user.dump()));
    awaitTask(auth->init());
    QVERIFY(auth->hasAccessToken());
}

void UiFixture::connect(const Json& server) {
    allowConnect();
    awaitTask(vpn->startVpn(std::nullopt, serverFrom(server)));
    QCOMPARE(vpn->stateName(), QStringLiteral("connected"));
}

void UiFixture::driveTo(const QString& stateName) {
    const VpnServer server = serverFrom(kDefaultServer);
    // The selection a connect would leave, without touching the engine.
    awaitTask(vpn->saveServer(server));
    awaitTask(vpn->loadServer());

    if (stateName == QLatin1String("loadingServer")) {
        // Set before the request goes out; the handler then spins until settle() clears it. With
        // the stored server removed, loadServer() has to ask the backend for the list. It is
        // detached, as awaiting it would not return while the reply is held.
        holdServerList = true;
        backend.on("GET", "/api/vpn/servers", [](const TestHttpServer::Request&) {
            while (holdServerList)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return TestHttpServer::Reply{200, Json::array({kDefaultServer}).dump()};
        });
        secureStore.remove(QStringLiteral("server"));
        detach(vpn->loadServer());
    } else if (stateName == QLatin1String("preparing") ||
               stateName == QLatin1String("connecting")) {
        allowConnect();
        // For preparing no frame wait may pass; for connecting one may, and startVpn() holds at
        // the second.
        framesAllowed = stateName == QLatin1String("preparing") ? 0 : 1;
        detach(vpn->startVpn(std::nullopt, server));
    } else if (stateName == QLatin1String("connected")) {
        connect(kDefaultServer);
    } else if (stateName == QLatin1String("disconnecting")) {
        connect(kDefaultServer);
        // Set only after connect(), as a connect begins with a clean-up stop that would be held
        // too.
        engine.holdStops = true;
        detach(vpn->stopVpn());
    } else if (stateName == QLatin1String("error")) {
        allowConnect();
        engine.startFailure = QStringLiteral("the core refused the configuration");
        // This start runs to its end, so it can be awaited; the failure is then cleared so that a
        // later start can succeed.
        awaitTask(vpn->startVpn(std::nullopt, server));
        engine.startFailure.reset();
    }
    // idle has no branch above and rests on the saved selection alone. Detached work moves on only
    // as events are processed, so every name waits here, and an unknown one fails after ten
    // seconds.
    QVERIFY(waitFor([&] { return vpn->stateName() == stateName; }));
}

}  // namespace vesk::testing
