#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QTemporaryDir>
#include <QVariant>

#include "app/services/v2ray_channel.h"

class QObject;
class QQuickItem;
class QQuickWindow;

namespace vesk {
class AppWindow;
class SharedState;
class UrlOpener;
}  // namespace vesk

namespace vesk::host {
class NativeHost;
class WorkerMessenger;
}  // namespace vesk::host

namespace vesk::testing {

// The whole client as the host composes it, over real parts: a home of its own in a temporary
// folder (settings, secure store), the native host keeping its files there too, the shared
// state talking to the backend, and the main window from Main.qml, shown. For tests of the
// views, the screenshots and the benchmarks. Needs a QGuiApplication; one at a time (the QML
// names of the shared state are process-wide).
class RunningApp {
public:
    struct Options {
        std::string apiBaseUrl;
        // The tunnel core to start (a stand-in); none: starts fail, status calls answer.
        std::string coreExecutable;
        // Where the privileged service listens; none: nobody does.
        std::string helperEndpoint;
        // The service runs the core (as on Linux); otherwise the host launches it.
        bool coreThroughService = false;
        // Opens the web addresses the client hands to the browser; none: the system's.
        UrlOpener* urlOpener = nullptr;
        // The engine client's pauses, its watch over a running engine among them.
        V2RayChannelTimings engineTimings = {};
    };

    explicit RunningApp(const Options& options);
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    SharedState& state() { return *state_; }
    // The temporary home: settings, secure store and the native host's files.
    QString homeFolder() const { return home_.path(); }
    QQuickWindow& window() { return *window_; }

    // The first object with this object name in the window, popups included; null when none.
    QObject* find(const QString& objectName) const;
    // The same for an item, failing the test (QFAIL-style, via qFatal) when there is none.
    QQuickItem* item(const QString& objectName) const;
    // Runs the event loop until `done` holds, at most `limitMs`; whether it came to hold.
    static bool waitFor(const std::function<bool()>& done, int limitMs = 10000);
    // Waits until a guest could connect: start-up has registered the device and picked a
    // server, and the code prompt it offers is declined. Whether that came within `limitMs`.
    bool waitUntilReadyToConnect(int limitMs = 30000);
    // Clicks the centre of `target` once it is on screen. Fails hard (qFatal) when a user could
    // not click it there: it is hidden or transparent, or something else (a popup, a drawer,
    // another page) is the topmost item at its centre.
    void click(QQuickItem* target);
    // The same for the first visible item with this name (names repeat: the title bar of every
    // page has a "backButton"), or the first of any when none is visible; looked up again while
    // it waits, as pages come and go.
    void click(const QString& objectName);
    // Lets a few frames pass, so that what changed is on screen.
    void settleFrames(int count = 3);
    // The page on top of the stack: its object name, or, for the root view, the one of what
    // it shows ("vpnHomePage" once ready).
    QString currentPage() const;
    // Evaluates a JavaScript expression where Main.qml's own code runs (the shared state
    // objects and ThemeController in reach), or in the scope of `scope` (its properties by
    // name); fails hard when it raises.
    QVariant evaluate(const QString& expression, QObject* scope = nullptr);
    // Rebuilds the start route, as a sign-out does.
    void restartFromRoot();

private:
    // Clicks the centre of what `target` gives once a user could click it there; `name` tells
    // of it when there is none.
    void clickWhenFree(const std::function<QQuickItem*()>& target, const QString& name);

    QTemporaryDir home_;
    std::unique_ptr<host::WorkerMessenger> messenger_;
    std::unique_ptr<host::NativeHost> nativeHost_;
    std::unique_ptr<V2RayChannel> engineClient_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<AppWindow> appWindow_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace vesk::testing
