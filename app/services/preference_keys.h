#pragma once

#include <QString>

// The keys of the preferences file (PreferencesStore), all in one place. The texts are what
// existing preferences files hold: never change one.
namespace vesk::preference_keys {

// Look and language: "light", "dark" or "system", and the interface language's code.
inline const QString themeMode = QStringLiteral("theme_mode");
inline const QString languageCode = QStringLiteral("language_code");

// Sign-in: whether the session is kept past this run, whether the access-code prompt was
// offered, and the account's own Xray client identifier.
inline const QString rememberMe = QStringLiteral("remember_me");
inline const QString codePromptShown = QStringLiteral("code_prompt_shown");
inline const QString userXrayClientUuid = QStringLiteral("user_xray_client_uuid");

// This device: its identifier, whether the backend knows it, and the Xray client the backend
// made for it.
inline const QString deviceUid = QStringLiteral("device_uid");
inline const QString deviceRegistered = QStringLiteral("device_registered");
inline const QString deviceXrayClientUuid = QStringLiteral("device_xray_client_uuid");
inline const QString deviceXrayEmail = QStringLiteral("device_xray_email");

// The connection as last saved, so that a restart finds it: running flag, start time (ms since
// the epoch), server id and address.
inline const QString vpnRunning = QStringLiteral("vpn_running");
inline const QString vpnStartTime = QStringLiteral("vpn_start_time");
inline const QString vpnServerId = QStringLiteral("vpn_server_id");
inline const QString vpnIp = QStringLiteral("vpn_ip");

// The server list as last loaded (a JSON array), shown while the backend is out of reach.
inline const QString cachedServers = QStringLiteral("cached_servers");

// Split tunnelling: "allow" (only the listed programs use the tunnel) or "disallow" (the
// listed programs bypass it), and the listed programs' full paths in the order they were added.
inline const QString appsFilterMode = QStringLiteral("apps_filter_mode");
inline const QString selectedApps = QStringLiteral("selected_apps");

// On the desktop: closing the window while connected keeps the program in the tray (and
// whether the user was told so once), which notifications to show, start at login and connect
// to the last server when started, and the servers marked as favourites (their ids).
inline const QString closeToTray = QStringLiteral("close_to_tray");
inline const QString closeToTrayExplained = QStringLiteral("close_to_tray_explained");
inline const QString notifyConnected = QStringLiteral("notify_connected");
inline const QString notifyTunnelLost = QStringLiteral("notify_tunnel_lost");
inline const QString notifyConnectFailed = QStringLiteral("notify_connect_failed");
inline const QString startAtLogin = QStringLiteral("start_at_login");
inline const QString connectOnStart = QStringLiteral("connect_on_start");
inline const QString favouriteServers = QStringLiteral("favourite_servers");

}  // namespace vesk::preference_keys
