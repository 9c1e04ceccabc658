#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/desktop/app_icon.h"

namespace vesk {

class AuthProvider;
class VpnProvider;

// The tray icon: the connection's state at a glance (icon and tooltip, with the server), and a
// menu to connect or disconnect, see the server, show the window and quit. A click shows or
// hides the window. Follows VpnProvider's state; the window is reached through the signals.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(VpnProvider& vpn, AuthProvider& auth, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop shows tray icons at all.
    static bool available();

    TrayLook look() const { return look_; }
    QString toolTip() const { return tray_.toolTip(); }
    // A short message beside the icon (used where no notification service runs).
    void showMessage(const QString& title, const QString& body);

Q_SIGNALS:
    void showWindowRequested();
    void toggleWindowRequested();
    void quitRequested();

private:
    void toggleConnection();
    // Icon, tooltip and menu after a change of state, server or language.
    void refresh();
    bool eventFilter(QObject* watched, QEvent* event) override;

    VpnProvider& vpn_;
    AuthProvider& auth_;
    TrayLook look_ = TrayLook::disconnected;
    QMenu menu_;
    QAction* connection_;
    QAction* server_;
    QAction* showWindow_;
    QAction* quit_;
    QSystemTrayIcon tray_;
};

// How the tray shows `vpn`'s state.
TrayLook trayLookOf(const VpnProvider& vpn);

}  // namespace vesk
