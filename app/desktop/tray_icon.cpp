/*
 * Mirrors VpnProvider in a system tray icon with a menu. The provider's signals and language
 * changes lead to refresh, which works out the look, the tooltip and the menu from the provider's
 * current state; look_ remembers which icon is set. In the other direction, the connection entry
 * starts or stops the tunnel through the provider, while showing the window and quitting are only
 * announced as signals for the owner to act on.
 */
#include "app/desktop/tray_icon.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/desktop/catalogue_text.h"
#include "app/providers/auth_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/detached_task.h"

namespace vesk {
namespace {

QString stateWords(TrayLook look, const VpnProvider& vpn) {
    switch (look) {
        case TrayLook::connected:
            return catalogueText("Connected");
        case TrayLook::connecting:
            // trayLookOf gives a disconnecting tunnel the connecting look as well, so the provider
            // is asked which of the two it is.
            return vpn.disconnecting() ? catalogueText("Disconnecting")
                                       : catalogueText("Connecting");
        case TrayLook::blocked:
            return catalogueText("Reconnect required");
        case TrayLook::error:
            return catalogueText("Connection error");
        case TrayLook::disconnected:
            break;
    }
    return catalogueText("Disconnected");
}

}  // namespace

TrayLook trayLookOf(const VpnProvider& vpn) {
    switch (vpn.state()) {
        case VpnViewState::connected:
            return TrayLook::connected;
        case VpnViewState::preparing:
        case VpnViewState::connecting:
        case VpnViewState::disconnecting:
            return TrayLook::connecting;
        case VpnViewState::reconnectRequired:
        case VpnViewState::reconnecting:
            return TrayLook::blocked;
        case VpnViewState::error:
            return TrayLook::error;
        // loadingServer and idle come here: with no active tunnel both show as disconnected.
        default:
            // A server load while a tunnel runs leaves it running.
            return vpn.active() ? TrayLook::connected : TrayLook::disconnected;
    }
}

// Members are built in the order the class declares them, so menu_ must stay declared before its
// actions. The same order lays out the menu: connection, server, separator, show window, quit. The
// comma expression only serves to put the separator in before the window's entry.
TrayIcon::TrayIcon(VpnProvider& vpn, AuthProvider& auth, QObject* parent)
    : QObject(parent),
      vpn_(vpn),
      auth_(auth),
      connection_(menu_.addAction(QString())),
      server_(menu_.addAction(QString())),
      showWindow_((menu_.addSeparator(), menu_.addAction(QString()))),
      quit_(menu_.addAction(QString())) {
    connection_->setObjectName(QStringLiteral("trayConnection"));
    server_->setObjectName(QStringLiteral("trayServer"));
    // This entry is a label that names the server; it is not meant to be clicked.
    server_->setEnabled(false);
    showWindow_->setObjectName(QStringLiteral("trayShowWindow"));
    quit_->setObjectName(QStringLiteral("trayQuit"));
    connect(connection_, &QAction::triggered, this, &TrayIcon::toggleConnection);
    connect(showWindow_, &QAction::triggered, this, &TrayIcon::showWindowRequested);
    connect(quit_, &QAction::triggered, this, &TrayIcon::quitRequested);
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a plain click; other reasons, such as opening the context menu, leave
                // the window alone.
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT toggleWindowRequested();
            });
    for (auto change : {&VpnProvider::stateChanged, &VpnProvider::activeChanged,
                        &VpnProvider::selectedServerChanged})
        connect(&vpn_, change, this, &TrayIcon::refresh);
    // Texts follow the language: the catalogue's translators announce a switch to the
    // application object.
    QCoreApplication::instance()->installEventFilter(this);
    tray_.setContextMenu(&menu_);
    // The first icon is set by hand because refresh replaces it only when the look changes:
    // starting disconnected, which is look_'s initial value, it would set none.
    look_ = trayLookOf(vpn_);
    tray_.setIcon(trayIcon(look_));
    refresh();
    tray_.show();
}

TrayIcon::~TrayIcon() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TrayIcon::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::showMessage(const QString& title, const QString& body) {
    // The message carries the icon of the connected look, whatever the current state is.
    tray_.showMessage(title, body, trayIcon(TrayLook::connected));
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of other objects too, hence the check of
    // `watched`.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

void TrayIcon::toggleConnection() {
    // The menu entry is disabled as of the last refresh; this asks for the state at the moment of
    // the click.
    if (vpn_.busy())
        return;
    if (vpn_.active()) {
        // A failing stop leaves the state machine in error, which the icon then shows.
        detach(vpn_.stopVpn());
        return;
    }
    if (!vpn_.selectedServer()) {
        // Choosing a server happens in the window.
        Q_EMIT showWindowRequested();
        return;
    }
    // A refusal or a failed check ends in the error state, which the icon and the
    // notifications report.
    detach([](VpnProvider* vpn, std::optional<User> user, VpnServer server) -> QCoro::Task<> {
        co_await vpn->startWhenAllowed(std::move(user), std::move(server));
    }(&vpn_, auth_.user(), *vpn_.selectedServer()));
}

void TrayIcon::refresh() {
    const TrayLook look = trayLookOf(vpn_);
    // Building an icon paints a pixmap for each tray size, so it is done only when the look
    // differs.
    if (look != look_) {
        look_ = look;
        tray_.setIcon(trayIcon(look_));
    }
    const std::optional<VpnServer>& server = vpn_.selectedServer();
    const QString words = stateWords(look_, vpn_);
    // Both values go into one arg call, so a "%1" or "%2" inside a server's name is not replaced
    // in turn.
    tray_.setToolTip(server ? QStringLiteral("Vesk VPN\n%1 · %2").arg(words, server->name)
                            : QStringLiteral("Vesk VPN\n%1").arg(words));
    // The label follows active(), as toggleConnection does, so "Disconnect" is shown when a click
    // would stop the tunnel.
    connection_->setText(vpn_.active() ? catalogueText("Disconnect") : catalogueText("Connect"));
    connection_->setEnabled(!vpn_.busy());
    server_->setText(server ? catalogueText("Server") + QStringLiteral(": ") + server->name
                            : catalogueText("No server selected"));
    showWindow_->setText(catalogueText("Show window"));
    quit_->setText(catalogueText("Quit"));
}

}  // namespace vesk
