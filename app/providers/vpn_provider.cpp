/*
 * Drives the tunnel engine through a state machine and tells QML what changed. Starting and
 * stopping are coroutines, so engine reports and connectivity signals can arrive at their waits;
 * the handlers check the state and `engineRunning_` to decide who settles the outcome. Members are
 * set first and then announced by _setState or _publish, which compare them with `published_`. The
 * facts that outlive the process go to preferences with _saveState, come back in restoreState and
 * are erased by _clearState.
 */
#include "app/providers/vpn_provider.h"

#include <qcorotimer.h>
#include <QMetaEnum>
#include <QNetworkInformation>

#include <exception>

#include "app/providers/vpn_start_failures.h"
#include "app/providers/xray_config_builder.h"
#include "app/services/api_service.h"
#include "app/services/engine_failures.h"
#include "app/services/failure_words.h"
#include "app/services/platform_channel.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/next_frame.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// Whether `heard` was behind `now`; it is brought up to date.
template <typename T>
bool catchUp(T& heard, const T& now) {
    if (heard == now)
        return false;
    heard = now;
    return true;
}

// A not-running report this soon after a start is the engine settling, not a lost tunnel.
constexpr qint64 kStartGraceMs = 4000;

}  // namespace

VpnProvider::VpnProvider(AppEnvironment environment, VpnEngineClient& engine,
                         VpnProviderTimings timings, QObject* parent)
    : QObject(parent), env_(environment), engine_(engine), timings_(std::move(timings)) {
    // startVpn calls this without checking it, and calling an empty std::function throws.
    if (!timings_.waitForFrame)
        timings_.waitForFrame = [] { return nextFrame(); };
    elapsedTimer_.setInterval(timings_.tickInterval);
    connect(&elapsedTimer_, &QTimer::timeout, this, &VpnProvider::_tick);
    // One wait leads to one attempt; a further attempt needs the timer started again.
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] { detach(_attemptReconnect()); });
}

VpnProvider::~VpnProvider() {
    disposeListener();
    stopInternetWatchdog();
}

QVariant VpnProvider::selectedServerValue() const {
    return selectedServer_ ? QVariant::fromValue(*selectedServer_) : QVariant();
}

QString VpnProvider::buildWindowsXrayConfig(const VpnServer& server,
                                            const std::optional<User>& user) {
    return vesk::buildWindowsXrayConfig(server, user);
}

QCoro::Task<std::optional<QString>> VpnProvider::_resolveActiveVpnUuid() {
    std::optional<QString> uuid =
        env_.preferences->getString(preference_keys::deviceXrayClientUuid);
    // An empty identifier counts as a missing one, which startVpn turns into
    // MissingClientIdentifier.
    if (!uuid || uuid->isEmpty())
        co_return std::nullopt;
    co_return uuid;
}

QString VpnProvider::formatElapsed(qint64 seconds) {
    // A clock set back can make the span negative, which shows as "00:00". Otherwise 75 seconds
    // give "01:15" and 6000 give "100:00", as the width of two is a minimum.
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VpnProvider::_setState(VpnViewState state) {
    state_ = state;
    // A failure is told only while its error state lasts, or while blocked: why the tunnel
    // is not back yet.
    if (state != VpnViewState::error && !isBlocked(state) && failure_ != VpnFailure::None) {
        failure_ = VpnFailure::None;
        failureDetail_.clear();
        Q_EMIT failureChanged();
    }
    _publish();
}

void VpnProvider::_publish() {
    if (catchUp(published_.state, state_))
        Q_EMIT stateChanged();
    if (catchUp(published_.engineRunning, engineRunning_))
        Q_EMIT engineRunningChanged();
    // Derived from the state and `engineRunning_`, so it is compared by itself: going from
    // connected to error with the engine still running leaves it true and sends no signal.
    if (catchUp(published_.active, active()))
        Q_EMIT activeChanged();
    // Compared in JSON form, so a server that keeps its id but gets a new host still counts as
    // changed.
    std::optional<Json> server;
    if (selectedServer_)
        server = selectedServer_->toJson();
    if (catchUp(published_.selectedServer, server))
        Q_EMIT selectedServerChanged();
    // Brought up to date in its own statement: placed second in the `||` below, it would be
    // skipped whenever the apps had changed, and signal late.
    const bool filterModeChanged = catchUp(published_.filterMode, filterMode_);
    if (catchUp(published_.selectedApps, selectedApps_) || filterModeChanged)
        Q_EMIT splitTunnelChanged();
    if (catchUp(published_.connectedSince, connectedSince_))
        Q_EMIT connectedSinceChanged();
    _publishTime();
}

void VpnProvider::_publishTime() {
    if (catchUp(published_.elapsedText, elapsedText_))
        Q_EMIT elapsedTextChanged();
    if (catchUp(published_.currentIp, currentIp_))
        Q_EMIT currentIpChanged();
}

void VpnProvider::_fail(VpnFailure failure, QString detail) {
    // Set ahead of the state, so that whoever reacts to the change to `error` already reads the
    // right reason.
    failure_ = failure;
    failureDetail_ = std::move(detail);
    Q_EMIT failureChanged();
    _setState(VpnViewState::error);
}

void VpnProvider::failBeforeStart(VpnFailure failure, QString detail) {
    if (busy() || active() || blocked())
        return;
    _fail(failure, std::move(detail));
}

void VpnProvider::dismissFailure() {
    // While the engine still runs after a failed stop, the error stays, because idle would hide a
    // tunnel that may be up.
    if (state_ == VpnViewState::error && !engineRunning_)
        _setState(VpnViewState::idle);
}

QCoro::Task<> VpnProvider::startVpn(std::optional<User> user, VpnServer server) {
    if (engineRunning_ || busy())
        co_return;
    // Stored before the blocked branch too, so that a reconnection uses the account of this latest
    // request.
    startUser_ = user;
    if (blocked()) {
        // A fresh start would release the helper's routing first; bring the tunnel back
        // under the kill switch instead.
        selectedServer_ = std::move(server);
        // The state stays blocked here; what QML has to hear about is the new server.
        _publish();
        reconnectNow();
        co_return;
    }

    debugPrint(QStringLiteral("startVpn fired"));
    stopRequested_ = false;
    // Opens the grace period in which _handleVpnStatus ignores not-running reports. It counts from
    // the request, so the waits below use up part of it.
    startRequestedAt_ = QDateTime::currentDateTime();
    _setState(VpnViewState::preparing);

    // Lets the interface draw the preparing state before the work begins.
    co_await timings_.waitForFrame();
    selectedServer_ = server;

    // C++ allows no co_await inside a catch block, so the exception is carried out of it and the
    // clean-up is awaited below.
    std::exception_ptr failure;
    try {
        const std::optional<QString> clientUuid = co_await _resolveActiveVpnUuid();
        if (!clientUuid)
            throw MissingClientIdentifier();
        const QString configuration = buildWindowsXrayConfig(server, user);

        _setState(VpnViewState::connecting);
        co_await timings_.waitForFrame();
        co_await QCoro::sleepFor(timings_.settleDelay);

        // Read again at each start, so choices saved since the last one reach the engine.
        _loadSplitTunnelSettings();
        co_await engine_.startVpnMethod(configuration, selectedApps_, filterMode_, server.host);

        // The engine call returning does not prove that the tunnel runs, so the engine is polled
        // before the state may read connected.
        if (!co_await _waitUntilVpnReallyRunning()) {
            // The engine is marked as not expected before it is stopped, so that its end is not
            // watched for as a lost tunnel.
            _setEngineRunning(false);
            connectedSince_ = {};
            _stopTimer();
            co_await engine_.safeStopDesktop(server.host);
            _fail(VpnFailure::EngineNotConfirmed);
            co_return;
        }

        co_await _enterConnected();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    debugPrint(QStringLiteral("Exception in start vpn: ") + failureText(failure));
    _setEngineRunning(false);
    connectedSince_ = {};
    _stopTimer();
    // Cleaned up before _fail: until then the state still counts as busy, and another startVpn
    // returns at once instead of racing the clean-up.
    if (selectedServer_)
        co_await _cleanupAfterFailedStart(selectedServer_->host);
    const ExplainedFailure why = explainFailure(failure, VpnFailure::Unexpected);
    _fail(why.failure, why.detail);
}

QCoro::Task<AllowedStart> VpnProvider::startWhenAllowed(std::optional<User> user,
                                                        VpnServer server) {
    // If both fields stay empty, the backend allowed the start. That does not mean the tunnel came
    // up: a failure inside startVpn shows in the state alone.
    AllowedStart outcome;
    std::optional<AccessStatus> access;
    try {
        access = co_await ApiService(env_).checkAccess(server.id);
    } catch (...) {
        outcome.checkFailure = currentFailureWords(QStringLiteral("Access check not answered"));
    }
    // Tested first because `access` is empty after a failed check and must not be dereferenced.
    if (outcome.checkFailure) {
        failBeforeStart(VpnFailure::AccessCheckFailed, *outcome.checkFailure);
    } else if (!access->canStart) {
        failBeforeStart(VpnFailure::AccessRefused, access->message.value_or(QString()));
        outcome.refusal = access;
    } else {
        co_await startVpn(std::move(user), std::move(server));
    }
    co_return outcome;
}

QCoro::Task<> VpnProvider::_cleanupAfterFailedStart(QString serverHost) {
    try {
        co_await engine_.safeStopDesktop(serverHost);
    } catch (...) {
        // The start has failed already; a failing clean-up changes nothing for the user.
    }
}

QCoro::Task<> VpnProvider::stopVpn() {
    // A second call returns at once and does not wait for the stop under way.
    if (state_ == VpnViewState::disconnecting)
        co_return;

    stopRequested_ = true;
    _setState(VpnViewState::disconnecting);
    debugPrint(QStringLiteral("stopVpn fired"));

    std::exception_ptr failure;
    try {
        // Comes before the stop: a reconnection attempt still running could otherwise start the
        // engine again afterwards.
        co_await _endReconnect();
        co_await _stopTunnel();
        // Reached once the stop has succeeded. If it throws, `engineRunning_` and the saved facts
        // keep their values, so a tunnel that was up still reads as active and can be stopped
        // again.
        _setEngineRunning(false);
        connectedSince_ = {};
        _stopTimer();
        stopInternetWatchdog();
        co_await _clearState();
        if (deviceUsage_)
            co_await deviceUsage_->endSession();
        _setState(VpnViewState::idle);
    } catch (...) {
        failure = std::current_exception();
    }
    stopRequested_ = false;
    if (failure) {
        const ExplainedFailure why = explainFailure(failure, VpnFailure::StopFailed);
        _fail(why.failure, why.detail);
        // The failure is shown in the state and also passed on, so callers must be ready for a
        // throw.
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> VpnProvider::_stopTunnel() {
    // The helper takes back its routing whatever host it is told; the selected server may be
    // unknown to a window that found the routing held at start-up.
    const QString host = selectedServer_ && !selectedServer_->host.isEmpty() ? selectedServer_->host
                                                                             : heldRoutingHost_;
    heldRoutingHost_.clear();
    if (!host.isEmpty()) {
        co_await engine_.safeStopWindows(host);
    } else {
        co_await engine_.stopNoAnVPN();
    }
}

QCoro::Task<> VpnProvider::restoreState() {
    // The list is needed to turn the saved server id back into a full record.
    const QList<VpnServer> servers = co_await getServers();
    const TunnelHold hold = co_await engine_.getTunnelHold();
    const bool running = hold.running;

    currentIp_ = env_.preferences->getString(preference_keys::vpnIp).value_or(QStringLiteral("-"));
    // Keeps the elapsed time across a restart: connected at 10:00 and restored at 10:30, the text
    // reads "30:00".
    if (const auto startTime = env_.preferences->getInt(preference_keys::vpnStartTime)) {
        connectedSince_ = QDateTime::fromMSecsSinceEpoch(*startTime);
    }
    if (const auto serverId = env_.preferences->getInt(preference_keys::vpnServerId)) {
        // An id that is no longer listed leaves the selected server as it was.
        for (const VpnServer& server : servers) {
            if (server.id == *serverId) {
                selectedServer_ = server;
                break;
            }
        }
    }

    if (running) {
        _setEngineRunning(true);
        if (!connectedSince_.isValid())
            connectedSince_ = QDateTime::currentDateTime();
        // Has to follow the start time and the server above: its first tick computes the text from
        // them and replaces the saved address with the server's host.
        _startTimer();
        if (deviceUsage_)
            co_await deviceUsage_->beginSession();
        _setState(VpnViewState::connected);
        co_await _saveState();
    } else if (reconnecting()) {
        // The reconnection under way settles the state.
    } else if (hold.routingHeld) {
        // The saved facts stay: they name the server a Reconnect brings back.
        _enterBlocked(hold);
    } else {
        _setEngineRunning(false);
        connectedSince_ = {};
        _stopTimer();
        // Nothing is up or held, so the saved facts are out of date. The server found above stays
        // selected.
        co_await _clearState();
        _setState(VpnViewState::idle);
    }
}

QCoro::Task<> VpnProvider::getVpnRunning() {
    // A lighter check than restoreState: it neither writes nor clears preferences and begins no
    // usage session.
    const TunnelHold hold = co_await engine_.getTunnelHold();
    // The engine being down is expected during a reconnection; going on would turn that state into
    // idle or blocked.
    if (reconnecting() && !hold.running)
        co_return;
    _setEngineRunning(hold.running);
    if (hold.running) {
        // A known start time is kept, so asking again does not restart the elapsed count.
        if (!connectedSince_.isValid()) {
            connectedSince_ = QDateTime::currentDateTime();
            _startTimer();
        }
        _setState(VpnViewState::connected);
    } else if (hold.routingHeld) {
        _enterBlocked(hold);
    } else {
        connectedSince_ = {};
        _stopTimer();
        _setState(VpnViewState::idle);
    }
}

QCoro::Task<bool> VpnProvider::_waitUntilVpnReallyRunning() {
    for (int attempt = 0; attempt < timings_.confirmPollAttempts; ++attempt) {
        bool running = false;
        // A query that fails counts as "not yet", so one unanswered poll does not end the start.
        try {
            running = co_await engine_.getVpnRunning();
        } catch (...) {
            running = false;
        }
        if (running)
            co_return true;
        // Also waited after the last attempt: with the default 25 polls and one-second pauses,
        // false comes after about 25 seconds plus the time of the queries.
        co_await QCoro::sleepFor(timings_.confirmPollInterval);
    }
    co_return false;
}

void VpnProvider::_loadSplitTunnelSettings() {
    // With nothing saved, the mode is "allow" and the app list is empty.
    filterMode_ = env_.preferences->getString(preference_keys::appsFilterMode)
                      .value_or(QStringLiteral("allow"));
    selectedApps_ =
        env_.preferences->getStringList(preference_keys::selectedApps).value_or(QStringList{});
}

QCoro::Task<> VpnProvider::_saveState() {
    env_.preferences->setBool(preference_keys::vpnRunning, engineRunning_);
    // Without a valid start time the stored one is left alone, not removed; the same goes for the
    // server id below.
    if (connectedSince_.isValid()) {
        env_.preferences->setInt(preference_keys::vpnStartTime,
                                 connectedSince_.toMSecsSinceEpoch());
    }
    if (selectedServer_)
        env_.preferences->setInt(preference_keys::vpnServerId, selectedServer_->id);
    env_.preferences->setString(preference_keys::vpnIp, currentIp_);
    co_return;
}

QCoro::Task<> VpnProvider::_clearState() {
    // The client identifier and the split tunnel choices are not among these keys, so they survive
    // a disconnect.
    for (const QString& key : {preference_keys::vpnRunning, preference_keys::vpnIp,
                               preference_keys::vpnServerId, preference_keys::vpnStartTime}) {
        env_.preferences->remove(key);
    }
    co_return;
}

void VpnProvider::_setEngineRunning(bool running) {
    engineRunning_ = running;
    engine_.setEngineExpected(running);
}

void VpnProvider::_startTimer() {
    elapsedTimer_.stop();
    // Ticks at once, or the old text would stay for a whole interval.
    _tick();
    elapsedTimer_.start();
}

void VpnProvider::_stopTimer() {
    elapsedTimer_.stop();
    // Signals nothing itself; the reset values reach QML with the next _publish.
    elapsedText_ = QStringLiteral("00:00");
    currentIp_ = QStringLiteral("-");
}

void VpnProvider::_tick() {
    if (!connectedSince_.isValid())
        return;
    elapsedText_ = formatElapsed(connectedSince_.secsTo(QDateTime::currentDateTime()));
    currentIp_ = selectedServer_ ? selectedServer_->host : QStringLiteral("-");
    // Checks just the two values a tick can change, not the whole set on every interval.
    _publishTime();
}

void VpnProvider::startListeningVpnStatus() {
    // A second connection would handle each report twice.
    if (statusSubscription_)
        return;
    statusSubscription_ =
        connect(&engine_, &VpnEngineClient::vpnStatus, this, &VpnProvider::_onVpnStatus);
}

void VpnProvider::disposeListener() {
    disconnect(statusSubscription_);
    // Emptied because startListeningVpnStatus takes a set handle to mean it is already listening.
    statusSubscription_ = {};
}

void VpnProvider::_onVpnStatus(bool running) {
    detach(_handleVpnStatus(running));
}

QCoro::Task<> VpnProvider::_handleVpnStatus(bool running) {
    const bool inStartGrace =
        startRequestedAt_.isValid() &&
        startRequestedAt_.msecsTo(QDateTime::currentDateTime()) < kStartGraceMs;
    // For example, a not-running report 1500 ms after the request is dropped, while one at 4000 ms
    // is handled.
    if (!running && inStartGrace && !stopRequested_)
        co_return;
    // A start or stop under way settles the state itself.
    if (!running && isTransitioning(state_))
        co_return;

    // Taken before the update, since it tells a tunnel that has just gone from a repeated
    // not-running report.
    const bool wasRunning = engineRunning_;
    _setEngineRunning(running);
    if (running) {
        // Begins a session on the change to running, not on each repeated report.
        if (!wasRunning && deviceUsage_)
            co_await deviceUsage_->beginSession();
        if (!connectedSince_.isValid()) {
            connectedSince_ = QDateTime::currentDateTime();
            _startTimer();
        }
        co_await _saveState();
        _setState(VpnViewState::connected);
        co_return;
    }

    connectedSince_ = {};
    _stopTimer();
    if (!wasRunning) {
        // While blocked, the kill switch still holds, so a repeated report must not show idle or
        // erase the facts that name the server.
        if (!blocked()) {
            co_await _clearState();
            _setState(VpnViewState::idle);
        }
        co_return;
    }
    // The engine was running and nobody asked it to stop. The saved facts are not cleared on this
    // path, so they still name the server.
    co_await _beginReconnect(true);
}

void VpnProvider::startInternetWatchdog(std::optional<User> user) {
    // Makes repeated calls harmless: the old subscription goes before a new one is made.
    stopInternetWatchdog();
    watchdogUser_ = std::move(user);
    // With no connectivity backend on this system there is no subscription, and
    // internetWatchdogListening answers false.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    // `last` lives inside the handler and starts from the present reachability, so a first report
    // of Online while already online does not count as a return.
    connectivitySubscription_ = connect(
        QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
        [this, last = QNetworkInformation::instance()->reachability()](
            QNetworkInformation::Reachability reachability) mutable {
            debugPrint(QStringLiteral("Connectivity changed: ") +
                       QString::fromLatin1(
                           QMetaEnum::fromType<QNetworkInformation::Reachability>().valueToKey(
                               int(reachability))));
            // Only a way back online counts: the tunnel's own device coming and going must
            // not start a renewal of its own.
            const bool returned = reachability == QNetworkInformation::Reachability::Online &&
                                  last != QNetworkInformation::Reachability::Online;
            // Updated for reports that do not count as well: Online, Disconnected, Online calls
            // networkReturned once, at the last step.
            last = reachability;
            if (returned)
                networkReturned();
        });
}

void VpnProvider::stopInternetWatchdog() {
    // Disconnecting an empty handle does nothing, so this may run before the watchdog was started.
    disconnect(connectivitySubscription_);
    connectivitySubscription_ = {};
}

// The tunnel carries traffic: from a connect and from a reconnect alike.
QCoro::Task<> VpnProvider::_enterConnected() {
    // This and the start time come first because _startTimer reads the time and _saveState stores
    // both.
    _setEngineRunning(true);
    connectedSince_ = QDateTime::currentDateTime();
    _startTimer();
    _setState(VpnViewState::connected);
    co_await _saveState();
    if (deviceUsage_)
        co_await deviceUsage_->beginSession();
}

}  // namespace vesk
