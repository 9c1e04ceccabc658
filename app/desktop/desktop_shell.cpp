/*
 * Ties the tray icon, the connection notifier and the main window together. Requests from the tray
 * show or hide the window or quit the program, and an event filter on the window decides whether a
 * close only hides it. Notices go to the desktop's service first, with the tray as the second way.
 * Where there is no tray, tray_ stays null and a close goes through as usual.
 */
#include "app/desktop/desktop_shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include "app/desktop/app_icon.h"
#include "app/desktop/catalogue_text.h"
#include "app/desktop/connection_notifier.h"
#include "app/desktop/main_window.h"
#include "app/desktop/tray_icon.h"
#include "app/services/preference_keys.h"
#include "app/shared_state.h"
#include "app/utils/file_logger.h"

namespace vesk {

DesktopShell::DesktopShell(SharedState& state, QQuickWindow& window)
    : state_(state), window_(window) {
    QGuiApplication::setWindowIcon(applicationIcon());
    if (TrayIcon::available()) {
        tray_ = std::make_unique<TrayIcon>(state_.vpnProvider(), state_.authProvider());
        connect(tray_.get(), &TrayIcon::showWindowRequested, this,
                [] { bringMainWindowToFront(); });
        connect(tray_.get(), &TrayIcon::toggleWindowRequested, this, &DesktopShell::toggleWindow);
        connect(tray_.get(), &TrayIcon::quitRequested, this, [] { QCoreApplication::quit(); });
    }
    // Through the desktop's notification service; the tray's own balloon where none answers.
    notifier_ = std::make_unique<ConnectionNotifier>(
        state_.vpnProvider(), state_.preferences(),
        [tray = tray_.get()](const QString& title, const QString& body) {
            notifyDesktop(title, body, [tray](const QString& title, const QString& body) {
                if (tray)
                    tray->showMessage(title, body);
            });
        });
    window_.installEventFilter(this);
}

DesktopShell::~DesktopShell() {
    window_.removeEventFilter(this);
}

bool DesktopShell::eventFilter(QObject* watched, QEvent* event) {
    // keepRunningOnClose comes last because it may show a notice and write a preference, which
    // must happen only for a real close of this window.
    if (watched == &window_ && event->type() == QEvent::Close && keepRunningOnClose()) {
        // Returning true keeps the event from the window itself, so hiding is all that happens.
        event->ignore();
        window_.hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool DesktopShell::keepRunningOnClose() {
    PreferencesStore& preferences = state_.preferences();
    // Unset, closeToTray counts as on, while closeToTrayExplained below counts as not yet done.
    if (!tray_ || !state_.vpnProvider().active() ||
        !preferences.getBool(preference_keys::closeToTray).value_or(true))
        return false;
    if (!preferences.getBool(preference_keys::closeToTrayExplained).value_or(false)) {
        tray_->showMessage(catalogueText("Vesk VPN is still running"),
                           catalogueText("The VPN stays connected. Use the tray icon to open "
                                         "the window or to quit."));
        try {
            preferences.setBool(preference_keys::closeToTrayExplained, true);
        } catch (...) {
            // A failed write does not stop the window from hiding; the explanation may just appear
            // again at a later close.
            FileLogger::log(QStringLiteral("DESKTOP cannot keep that the tray was explained"));
        }
    }
    return true;
}

void DesktopShell::toggleWindow() {
    // A minimized window can still count as visible, so it is tested apart: a click then restores
    // it instead of hiding it.
    if (window_.isVisible() && !(window_.windowState() & Qt::WindowMinimized))
        window_.hide();
    else
        bringMainWindowToFront();
}

}  // namespace vesk
