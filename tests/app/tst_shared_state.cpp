/*
 * Builds the shared state over a temporary settings folder and reads its objects from QML through
 * the Vesk import. A small QML object binds properties to them, and the C++ side compares the
 * results with what a fresh, signed-out state should hold.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/services/v2ray_channel.h"
#include "app/shared_state.h"
#include "host/native/worker_messenger.h"

using namespace vesk;

class TestSharedState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qmlReachesEveryStateObjectByItsTypeName();
};

void TestSharedState::qmlReachesEveryStateObjectByItsTypeName() {
    // Declared first, so the folder is removed last, after the state that keeps its store there.
    QTemporaryDir home;
    // The preferences go to the user's settings folder: a temporary one here.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    host::WorkerMessenger messenger;
    V2RayChannel engineClient(messenger);
    SharedStateParts parts;
    // The state gets the addresses of two locals; both are declared before it and so outlive it.
    parts.messenger = &messenger;
    parts.engineClient = &engineClient;
    parts.secureStore = std::make_unique<SecureStore>(home.filePath("secure"));
    SharedState state(std::move(parts));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));

    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Vesk
        QtObject {
            property bool signedIn: AuthProvider.isAuthenticated
            property int connection: VpnProvider.state
            property bool api: ApiProvider !== null
            property string bytes: DeviceUsageProvider.formatBytes(1536)
            property int history: SubscriptionHistoryProvider.history.length
            property var usageError: UserUsageProvider.error
            property bool initializer: AppInitializer !== null
        })",
                      QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));

    QCOMPARE(page->property("signedIn"), QVariant(false));
    QCOMPARE(page->property("connection"), QVariant(int(VpnViewState::idle)));
    // An unresolved name in a binding leaves a bool at false without failing create(), so true
    // proves that the type was found.
    QCOMPARE(page->property("api"), QVariant(true));
    // 1536 / 1024 = 1.5, shown with two decimals.
    QCOMPARE(page->property("bytes"), QVariant(QStringLiteral("1.50 KB")));
    QCOMPARE(page->property("history"), QVariant(0));
    QVERIFY(page->property("usageError").isNull());
    QCOMPARE(page->property("initializer"), QVariant(true));
}

QTEST_MAIN(TestSharedState)
#include "tst_shared_state.moc"
