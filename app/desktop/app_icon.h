#pragma once

#include <QIcon>

namespace vesk {

// What the tray icon tells at a glance.
enum class TrayLook {
    disconnected,
    connecting,
    connected,
    blocked,  // traffic held back while the tunnel is reconnecting
    error,
};

// The program's icon (packaging/vesk_vpn.svg, built into the library).
QIcon applicationIcon();

// The program's icon marked for `look`: faded while no tunnel is up, with a coloured dot in the
// corner (green connected, amber connecting, orange blocked, red error).
QIcon trayIcon(TrayLook look);

}  // namespace vesk
