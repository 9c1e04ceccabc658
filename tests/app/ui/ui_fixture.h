#pragma once

#include <memory>
#include <string>

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/utils/json.h"
#include "host/native/worker_messenger.h"
#include "tests/support/scripted_engine_client.h"
#include "tests/support/test_http_server.h"

namespace vesk::testing {

// The interface over real state objects: stores in a temporary folder, a scripted backend on
// 127.0.0.1, the native worker messenger, and a scripted engine client so that every
// connection state can be reached. The objects are published to a fresh QML engine under the
// names the application uses; show() puts a page in a window with a page stack.
class UiFixture {
public:
    UiFixture();
    ~UiFixture();

    // Publishes the state objects of the fixture alive at the time an engine asks for them.
    static void registerTypes();

    // A window whose page stack starts with a page holding `pageContent` (QML under
    // `import Vesk`, with the page's id `page`).
    void show(const QByteArray& pageContent);

    QQuickWindow* window() const { return window_.get(); }
    // The first item with this object name anywhere in the window; fails the test if none.
    QQuickItem* item(const QString& objectName) const;
    // Clicks the centre of the item.
    void click(const QString& objectName);
    void click(QQuickItem* target);
    // The snack bar on display ("" when none).
    QString message() const;
    QString messageAction() const;
    // The object name of the page on top of the stack.
    QString currentPage() const;

    // The device identifier is known, so access checks go straight to the backend.
    void knowDeviceUid();
    // Starts succeed: the device has its tunnel client identifier and the engine runs.
    void allowConnect();
    void answerAccess(const Json& status);
    void serveServers(const Json& servers);
    // A remembered sign-in with a valid access token and `user` as the stored account.
    void signIn(const Json& user);

    // Connection states reached through the real state machine.
    void connect(const Json& server);
    // Leaves the state machine in `stateName`, one of the VpnViewState keys but
    // reconnectRequired. Busy states are held until the fixture ends.
    void driveTo(const QString& stateName);

    QTemporaryDir folder;
    PreferencesStore preferences;
    SecureStore secureStore;
    TestHttpServer backend;
    QNetworkAccessManager network;
    host::WorkerMessenger messenger;
    ScriptedEngineClient engine;
    // Frame waits of the state machine that may pass; the next ones hold while it is 0.
    int framesAllowed = 1 << 30;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<VpnProvider> vpn;
    std::unique_ptr<ApiProvider> api;
    std::unique_ptr<DeviceUsageProvider> deviceUsage;

    // What the fixture's state objects are built on, for more of them.
    AppEnvironment environment();

private:
    // Lets held work finish, so nothing is left suspended on the objects about to go.
    void settle();

    std::unique_ptr<QQmlEngine> qml_;
    std::unique_ptr<QQuickWindow> window_;
};

VpnServer serverFrom(const Json& object);

}  // namespace vesk::testing
