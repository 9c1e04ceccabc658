#include "app/main.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>

#include <memory>

#include "app/app_window.h"
#include "app/desktop/desktop_shell.h"
#include "app/services/api_base_url.h"
#ifndef _WIN32
#include "app/services/sleep_watcher.h"
#endif
#include "app/services/v2ray_channel.h"
#include "app/shared_state.h"
#include "app/theme/theme_controller.h"
#include "app/theme/web_font_filter.h"
#include "app/utils/detached_task.h"
#include "app/utils/error_hooks.h"
#include "app/utils/failure.h"
#include "app/utils/file_logger.h"
#include "app/utils/graphics_driver_preload.h"

namespace vesk {
namespace {

// Queued, so that it also ends an event loop that has not started yet.
void exitWith(int code) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
}

struct Application {
    std::unique_ptr<GraphicsDriverPreload> graphicsDriver;
    std::unique_ptr<V2RayChannel> engineClient;
    std::unique_ptr<SharedState> state;
#ifndef _WIN32
    std::unique_ptr<SleepWatcher> sleepWatcher;
#endif
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<DesktopShell> desktop;
};

// The restore once the interface is up (server list, saved connection facts); its failure is
// only logged, the interface stays as it is.
QCoro::Task<> restoreBehindTheInterface(VpnProvider* vpn) {
    try {
        co_await vpn->restoreState();
    } catch (...) {
        FileLogger::log(QStringLiteral("BOOTSTRAP restoreState ERROR: ") + currentFailureText());
    }
}

QCoro::Task<> start(Application* app, channel::BinaryMessenger* messenger,
                    std::function<void(QWindow&)> prepareWindow) {
    co_await FileLogger::init();
    installErrorHooks();

    app->engineClient = std::make_unique<V2RayChannel>(*messenger);
    SharedStateParts parts;
    parts.messenger = messenger;
    parts.engineClient = app->engineClient.get();
    parts.secureStore = co_await SecureStore::open(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    parts.apiBaseUrl = apiBaseUrl();
    app->state = std::make_unique<SharedState>(std::move(parts));

    ThemeController& theme = ThemeController::instance();
    theme.setPreferences(&app->state->preferences());
    theme.loadTheme();
#ifndef _WIN32
    // After a wake-up the tunnel is started again, under the kill switch.
    app->sleepWatcher = std::make_unique<SleepWatcher>();
    QObject::connect(app->sleepWatcher.get(), &SleepWatcher::resumed, &app->state->vpnProvider(),
                     &VpnProvider::resumedFromSleep);
#endif
    // Only the engine is asked before the window appears (a local question), so that a
    // tunnel left running shows as connected from the first frame. The full restore fetches
    // the server list and must not keep the window waiting on the network: it runs once the
    // window is up, with the loading visible.
    co_await app->state->vpnProvider().getVpnRunning();

    app->window = std::make_unique<AppWindow>();
    QQuickWindow* window = app->window->load();
    if (!window) {
        exitWith(1);
        co_return;
    }
    if (prepareWindow)
        prepareWindow(*window);
    app->graphicsDriver.reset();
    // Qt draws the first frame while it handles the window's first expose, so the window
    // never appears empty.
    window->show();
    detach(restoreBehindTheInterface(&app->state->vpnProvider()));
    // The icon, the tray and the notifications come after the first frame, so that they add
    // nothing to the time the window takes to appear.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [app, window] { app->desktop = std::make_unique<DesktopShell>(*app->state, *window); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// Without its shared state or its window the interface cannot come up: say why and end.
QCoro::Task<> startOrExit(Application* app, channel::BinaryMessenger* messenger,
                          std::function<void(QWindow&)> prepareWindow) {
    try {
        co_await start(app, messenger, std::move(prepareWindow));
    } catch (...) {
        reportZoneError(currentFailureText());
        exitWith(1);
    }
}

}  // namespace

void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("vesk_vpn"));
    // What the desktop shows: the product's name, and the desktop entry (its icon) on Wayland.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vesk VPN"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vesk_vpn"));
}

int appMain(channel::BinaryMessenger& messenger, std::function<void(QWindow&)> prepareWindow) {
    nameApplication();

    // Before the first text is laid out.
    skipWebFontFormats();
    Application app;
    // The driver loads while the state and the interface are built.
    app.graphicsDriver = std::make_unique<GraphicsDriverPreload>();
    // Coroutine parameters, not lambda captures: a capture would not outlive the first
    // suspension.
    detach(startOrExit(&app, &messenger, std::move(prepareWindow)));
    const int exitCode = QGuiApplication::exec();
    // The interface goes before the state it shows.
    app.desktop.reset();
    app.window.reset();
    return exitCode;
}

}  // namespace vesk
