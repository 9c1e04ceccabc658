#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include "app/model/access_status.h"
#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "app/providers/vpn_view_state.h"
#include "app/services/app_environment.h"
#include "app/services/vpn_engine_client.h"
#include "app/utils/json.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// Pauses of the connection logic; tests shorten them.
struct VpnProviderTimings {
    std::chrono::milliseconds confirmPollInterval{1000};
    int confirmPollAttempts = 25;
    std::chrono::milliseconds settleDelay{100};
    std::chrono::milliseconds tickInterval{1000};
    std::chrono::milliseconds latencyLimit{2000};
    // Waits before each attempt to bring a lost tunnel back: the first, doubling up to the
    // longest.
    std::chrono::milliseconds reconnectFirstDelay{1000};
    std::chrono::milliseconds reconnectLongestDelay{30000};
    // Completes once the interface has drawn the current frame.
    std::function<QCoro::Task<>()> waitForFrame;
};

// What became of a start that the backend was asked about first.
struct AllowedStart {
    // The backend refused this device the server.
    std::optional<AccessStatus> refusal;
    // The backend could not be asked: why, in the user's words (the log has the rest).
    std::optional<QString> checkFailure;
};

// Owns the connection: the selected server, whether the engine runs, the visible state, the
// elapsed time and the connection facts that survive a restart. Screens read its properties
// and call its operations; they never drive the engine themselves.
class VpnProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // One change notice per value (or per values that always change together), so that the
    // elapsed-time tick re-evaluates only what shows the time.
    Q_PROPERTY(vesk::VpnViewState state READ state NOTIFY stateChanged)
    // The state's key ("idle", "connected", ...), for logs and tests; screens decide on the
    // properties below, never on the key.
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // A start, stop or server load is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY stateChanged)
    // The tunnel is being brought up or taken down.
    Q_PROPERTY(bool transitioning READ transitioning NOTIFY stateChanged)
    Q_PROPERTY(bool disconnecting READ disconnecting NOTIFY stateChanged)
    // The kill switch holds and no tunnel carries traffic (reconnecting, or waiting for the
    // user): nothing reaches the network until the tunnel is back or the user disconnects.
    Q_PROPERTY(bool blocked READ blocked NOTIFY stateChanged)
    // A lost tunnel is being brought back in the background.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY stateChanged)
    // The state in fixed English words, the same in every language.
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY stateChanged)
    Q_PROPERTY(bool engineRunning READ engineRunning NOTIFY engineRunningChanged)
    Q_PROPERTY(QVariant selectedServer READ selectedServerValue NOTIFY selectedServerChanged)
    Q_PROPERTY(QString filterMode READ filterMode NOTIFY splitTunnelChanged)
    Q_PROPERTY(QStringList selectedApps READ selectedApps NOTIFY splitTunnelChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedTextChanged)
    Q_PROPERTY(QString currentIp READ currentIp NOTIFY currentIpChanged)
    Q_PROPERTY(QDateTime connectedSince READ connectedSince NOTIFY connectedSinceChanged)
    // The tunnel is up as far as anything can tell: connected, or the engine still runs (a
    // failed stop). What every view shows as "Connected" and offers "Stop" for.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // Why the state is `error`, or why the last attempt to bring a lost tunnel back failed
    // while blocked (None otherwise), and what to show beside the explanation: the backend's or the
    // engine's own text, empty where the words say it all.
    Q_PROPERTY(vesk::VpnProvider::FailureReason failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(QString failureDetail READ failureDetail NOTIFY failureChanged)
    // The last fetch of the server list failed (why, in the user's words; empty after a good
    // one): the list in use is the cached one, or empty.
    Q_PROPERTY(QString serverListFailure READ serverListFailure NOTIFY serverListChanged)
    Q_PROPERTY(bool serverListLoading READ serverListLoading NOTIFY serverListChanged)

public:
    // Why the state machine is in `error`: what the interface explains to the user. Declared
    // here so that QML reads the values through the provider (VpnProvider.HelperUnreachable).
    enum class FailureReason {
        None,
        HelperUnreachable,   // the privileged helper service is not installed or not running
        HelperRefused,       // the helper service answered and refused
        EngineNotConfirmed,  // the tunnel core never reported running
        EngineStartFailed,   // the host could not start the tunnel core
        NoClientIdentifier,  // the device holds no tunnel client identifier yet
        AccessRefused,       // the backend does not let this device use the server
        AccessCheckFailed,   // the backend could not be asked
        StopFailed,
        ServerLoadFailed,
        Unexpected,
    };
    Q_ENUM(FailureReason)
    using VpnFailure = FailureReason;

    // QML's access to the instance the composition made; QML never owns it.
    static VpnProvider* create(QQmlEngine*, QJSEngine*) { return qmlSingleton<VpnProvider>(); }

    VpnProvider(AppEnvironment environment, VpnEngineClient& engine,
                VpnProviderTimings timings = {}, QObject* parent = nullptr);
    ~VpnProvider() override;

    VpnViewState state() const { return state_; }
    QString stateName() const;
    bool busy() const { return isBusy(state_); }
    bool connected() const { return state_ == VpnViewState::connected; }
    bool transitioning() const { return isTransitioning(state_); }
    bool disconnecting() const { return state_ == VpnViewState::disconnecting; }
    bool blocked() const { return isBlocked(state_); }
    bool reconnecting() const { return state_ == VpnViewState::reconnecting; }
    QString stateLabel() const { return fixedLabel(state_); }
    bool engineRunning() const { return engineRunning_; }
    const std::optional<VpnServer>& selectedServer() const { return selectedServer_; }
    QVariant selectedServerValue() const;
    QString filterMode() const { return filterMode_; }
    QStringList selectedApps() const { return selectedApps_; }
    QString elapsedText() const { return elapsedText_; }
    QString currentIp() const { return currentIp_; }
    QDateTime connectedSince() const { return connectedSince_; }
    bool active() const { return state_ == VpnViewState::connected || engineRunning_; }
    VpnFailure failure() const { return failure_; }
    QString failureDetail() const { return failureDetail_; }
    QString serverListFailure() const { return serverListFailure_; }
    bool serverListLoading() const { return serverListLoads_ > 0; }

    // A start that ended before the state machine began it: the backend refused or could not
    // be asked. Shown like any failed start; ignored while the connection is changing or up.
    void failBeforeStart(VpnFailure failure, QString detail);
    // The user has read the failure: back to idle, unless a tunnel may still be up.
    Q_INVOKABLE void dismissFailure();
    // The server list again from the backend; the chosen server too when there is none.
    Q_INVOKABLE void reloadServers();
    // While blocked: the next attempt to bring the tunnel back now, without waiting.
    Q_INVOKABLE void reconnectNow();
    // The user's Disconnect: the tunnel, or the block that waits for it, is let go of. A
    // failure shows in the state and goes to the top-level handler.
    Q_INVOKABLE void disconnectNow();
    // The computer woke up, or the network came back: a tunnel that was up or is being brought
    // back is started again at once, keeping the kill switch.
    void resumedFromSleep();
    void networkReturned();

    // Told about every connection that comes up or goes down; attached by the home page.
    void setDeviceUsage(ConnectionUsageTracker* usage) { deviceUsage_ = usage; }

    // Connection state machine.
    QCoro::Task<> startVpn(std::optional<User> user, VpnServer server);
    QCoro::Task<> stopVpn();
    // Asks the backend whether this device may use `server` and starts it when allowed. A
    // refusal or a failed check is kept as the start's failure (state `error`) and answered.
    QCoro::Task<AllowedStart> startWhenAllowed(std::optional<User> user, VpnServer server);
    QCoro::Task<> restoreState();
    QCoro::Task<> getVpnRunning();
    void startListeningVpnStatus();
    void disposeListener();
    void startInternetWatchdog(std::optional<User> user);
    void stopInternetWatchdog();
    // Whether the watchdog is subscribed to the platform's connectivity reports.
    bool internetWatchdogListening() const { return bool(connectivitySubscription_); }

    // Server catalogue.
    QCoro::Task<QList<VpnServer>> getServers();
    QCoro::Task<QList<VpnServer>> loadCachedServers();
    QCoro::Task<> cacheServers(QList<VpnServer> servers);
    QCoro::Task<> loadServer();
    QCoro::Task<> saveServer(VpnServer server);
    QCoro::Task<> updateServer(std::optional<User> user, VpnServer server, bool vpnRunning);
    // Probes every server at once under the latency limit and answers them sorted by latency:
    // -1 for a failed connection, 9999 for one still pending at the limit.
    QCoro::Task<QList<VpnServer>> testLatency(QList<VpnServer> servers);
    // Connect time in whole milliseconds, -1 when the connection fails, 9999 when `limit`
    // passes first.
    static QCoro::Task<qint64> tcpPing(QString host, qint64 port, std::chrono::milliseconds limit);

    // The server screen's choice, for QML: `user` and `server` are User and VpnServer values
    // (`user` may be null). Starts the change and returns; a failure goes to the top-level
    // handler.
    Q_INVOKABLE void updateServerQml(const QVariant& user, const QVariant& server, bool vpnRunning);

    // Tunnel configuration.
    static QString buildWindowsXrayConfig(const VpnServer& server, const std::optional<User>& user);
    QCoro::Task<std::optional<QString>> _resolveActiveVpnUuid();

    // "mm:ss" with minutes growing past two digits, from whole seconds.
    static QString formatElapsed(qint64 seconds);

Q_SIGNALS:
    void stateChanged();
    void engineRunningChanged();
    void selectedServerChanged();
    void splitTunnelChanged();
    void elapsedTextChanged();
    void currentIpChanged();
    void connectedSinceChanged();
    void activeChanged();
    void failureChanged();
    void serverListChanged();
    // The tunnel ended without being asked to: the engine stopped on its own. Told once per
    // such end, after the state shows it.
    void tunnelLost();

private:
    void _setState(VpnViewState state);
    // Tells QML about every value that differs from what it last heard.
    void _publish();
    void _publishTime();
    // Enters `error` for `failure`.
    void _fail(VpnFailure failure, QString detail = {});
    QCoro::Task<> _reloadServers();
    // The selected server takes the listed record of its id when the operator changed it (a
    // new host, port, keys or flow): the next connect dials what the list says.
    QCoro::Task<> _takeFreshDetails(QList<VpnServer> servers);
    QCoro::Task<> _saveState();
    QCoro::Task<> _enterConnected();
    QCoro::Task<> _clearState();
    void _startTimer();
    void _stopTimer();
    void _tick();
    QCoro::Task<bool> _waitUntilVpnReallyRunning();
    void _loadSplitTunnelSettings();
    void _onVpnStatus(bool running);
    QCoro::Task<> _handleVpnStatus(bool running);
    // The engine stopped on its own (`lost`), or the tunnel is to be renewed: the kill switch
    // stays, the state reads reconnecting and attempts follow with growing pauses.
    QCoro::Task<> _beginReconnect(bool lost);
    void _scheduleReconnect();
    QCoro::Task<> _attemptReconnect();
    // The configuration of the selected server for the last start's user, or a failure.
    QString _configurationForStart();
    // Cancels reconnection and waits for an attempt under way; the caller then owns the tunnel.
    QCoro::Task<> _endReconnect();
    // Where the engine stopped but the helper holds the routing: blocked, told in words.
    void _enterBlocked(const TunnelHold& hold);
    // Whether a renewal is wanted after a wake-up or a network change, and starts it.
    void _renewTunnel(const QString& why);
    // The disconnect sequence for the selected server's host (the engine alone without one).
    QCoro::Task<> _stopTunnel();
    // Also tells the engine client whether to watch for an engine that stops on its own.
    void _setEngineRunning(bool running);
    QCoro::Task<> _cleanupAfterFailedStart(QString serverHost);

    AppEnvironment env_;
    VpnEngineClient& engine_;
    VpnProviderTimings timings_;

    VpnViewState state_ = VpnViewState::idle;
    bool engineRunning_ = false;
    std::optional<VpnServer> selectedServer_;
    QString filterMode_ = QStringLiteral("allow");
    QStringList selectedApps_;
    QDateTime connectedSince_;
    QString elapsedText_ = QStringLiteral("00:00");
    QString currentIp_ = QStringLiteral("-");
    QDateTime startRequestedAt_;
    bool stopRequested_ = false;
    // The account the last start was for; a lost tunnel comes back for it.
    std::optional<User> startUser_;
    // The host the helper's routing was started for, as the host last reported it.
    QString heldRoutingHost_;
    QTimer reconnectTimer_;
    int reconnectAttempts_ = 0;
    bool reconnectAttemptRunning_ = false;
    // Counts the reconnections ended by the user, so that an attempt finishing late is not
    // believed.
    quint64 reconnectsEnded_ = 0;
    QTimer elapsedTimer_;
    QMetaObject::Connection statusSubscription_;
    QMetaObject::Connection connectivitySubscription_;
    std::optional<User> watchdogUser_;
    ConnectionUsageTracker* deviceUsage_ = nullptr;
    VpnFailure failure_ = VpnFailure::None;
    QString failureDetail_;
    QString serverListFailure_;
    int serverListLoads_ = 0;

    // The values as QML last heard them.
    struct Published {
        VpnViewState state = VpnViewState::idle;
        bool engineRunning = false;
        std::optional<Json> selectedServer;
        QString filterMode = QStringLiteral("allow");
        QStringList selectedApps;
        QString elapsedText = QStringLiteral("00:00");
        QString currentIp = QStringLiteral("-");
        QDateTime connectedSince;
        bool active = false;
    } published_;
};

using VpnFailure = VpnProvider::FailureReason;

}  // namespace vesk
