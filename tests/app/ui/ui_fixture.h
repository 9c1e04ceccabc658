#pragma once

#include <memory>
#include <string>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/shared_state.h"
#include "app/utils/json.h"
#include "host/native/worker_messenger.h"
#include "tests/support/scripted_engine_client.h"
#include "tests/support/test_http_server.h"

namespace vesk::testing {

// The interface over the application's own shared state: stores in a temporary folder, a
// scripted backend on 127.0.0.1, the native worker messenger, and a scripted engine client so
// that every connection state can be reached. show() puts a page in a window with a page stack.
class UiFixture {
public:
    // The backend is the scripted one, or the server at `apiBaseUrl` when one is given.
    explicit UiFixture(const QUrl& apiBaseUrl = {});
    ~UiFixture();

    // A window whose page stack starts with a page holding `pageContent` (QML under
    // `import Vesk`, with the page's id `page`).
    void show(const QByteArray& pageContent);

    QQuickWindow* window() const { return window_.get(); }
    // The first item with this object name anywhere in the window; fails the test if none.
    QQuickItem* item(const QString& objectName) const;
    // Whether the window holds an item with this object name.
    bool has(const QString& objectName) const;
    // Clicks the centre of the item.
    void click(const QString& objectName);
    // Waits until every layout of the window has been polished (list views may remake their
    // delegates then, so items looked up before may be gone).
    void settleLayouts();
    void click(QQuickItem* target);
    // Replaces the text of the field with `text`, typed key by key (printable ASCII).
    void type(const QString& objectName, const QString& text);
    // How many GET requests the scripted backend has had for `path`.
    std::size_t reads(const std::string& path) const;
    // The body of the last `method` request to `path` of the scripted backend (null when none).
    Json lastBody(const std::string& method, const std::string& path) const;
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
    TestHttpServer backend;
    host::WorkerMessenger messenger;
    ScriptedEngineClient engine;
    // Frame waits of the state machine that may pass; the next ones hold while it is 0.
    int framesAllowed = 1 << 30;
    std::unique_ptr<SharedState> state;
    PreferencesStore& preferences;
    SecureStore& secureStore;
    AuthProvider* const auth;
    VpnProvider* const vpn;
    ApiProvider* const api;
    DeviceUsageProvider* const deviceUsage;

private:
    std::unique_ptr<SharedState> makeState(const QUrl& apiBaseUrl);
    // Lets held work finish, so nothing is left suspended on the objects about to go.
    void settle();

    std::unique_ptr<QQmlEngine> qml_;
    std::unique_ptr<QQuickWindow> window_;
};

VpnServer serverFrom(const Json& object);

}  // namespace vesk::testing
