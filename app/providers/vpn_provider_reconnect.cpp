// The kill switch side of VpnProvider: a tunnel that is lost keeps the helper's routing (and
// with it the block on all other traffic) while the engine is brought back with growing
// pauses; only the user's Disconnect, quitting or signing out lets go of it.
#include <qcorotimer.h>

#include <algorithm>
#include <exception>

#include "app/providers/vpn_provider.h"
#include "app/providers/vpn_start_failures.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// How often a Disconnect looks whether an attempt under way has ended.
constexpr std::chrono::milliseconds kAttemptPoll{50};

}  // namespace

void VpnProvider::reconnectNow() {
    if (state_ == VpnViewState::reconnectRequired) {
        reconnectAttempts_ = 0;
        _setState(VpnViewState::reconnecting);
    }
    if (!reconnecting())
        return;
    reconnectTimer_.stop();
    detach(_attemptReconnect());
}

void VpnProvider::resumedFromSleep() {
    _renewTunnel(QStringLiteral("resumed from sleep"));
}

void VpnProvider::networkReturned() {
    _renewTunnel(QStringLiteral("the network is back"));
}

void VpnProvider::_renewTunnel(const QString& why) {
    // After a wake-up or a change of network the core's connections to the server are gone or
    // go the old way; starting it again is cheap, and the kill switch holds meanwhile.
    if (connected() && engineRunning_) {
        debugPrint(QStringLiteral("Renewing the tunnel: ") + why);
        detach(_beginReconnect(false));
        reconnectNow();
    } else if (blocked()) {
        debugPrint(QStringLiteral("Reconnecting now: ") + why);
        reconnectAttempts_ = 0;
        reconnectNow();
    }
}

QCoro::Task<> VpnProvider::_beginReconnect(bool lost) {
    const bool wasUp = connectedSince_.isValid() || engineRunning_;
    if (lost)
        debugPrint(QStringLiteral("Tunnel lost; the kill switch holds while it reconnects"));
    _setEngineRunning(false);
    connectedSince_ = {};
    _stopTimer();
    reconnectAttempts_ = 0;
    _setState(VpnViewState::reconnecting);
    _scheduleReconnect();
    if (lost)
        Q_EMIT tunnelLost();
    if (wasUp && deviceUsage_)
        co_await deviceUsage_->endSession();
}

void VpnProvider::_scheduleReconnect() {
    // 1, 2, 4 ... times the first pause, never more than the longest.
    const int doublings = std::min(reconnectAttempts_, 16);
    const std::chrono::milliseconds pause = std::min<std::chrono::milliseconds>(
        timings_.reconnectFirstDelay * (1 << doublings), timings_.reconnectLongestDelay);
    reconnectTimer_.start(pause);
}

QString VpnProvider::_configurationForStart() {
    if (!selectedServer_)
        throw Failure(QStringLiteral("No server is selected"));
    return buildWindowsXrayConfig(*selectedServer_, startUser_);
}

QCoro::Task<> VpnProvider::_attemptReconnect() {
    if (!reconnecting() || reconnectAttemptRunning_)
        co_return;
    reconnectAttemptRunning_ = true;
    const quint64 run = reconnectsEnded_;
    ++reconnectAttempts_;
    debugPrint(QStringLiteral("Reconnect attempt %1").arg(reconnectAttempts_));

    std::exception_ptr failure;
    try {
        if (!co_await _resolveActiveVpnUuid())
            throw MissingClientIdentifier();
        const QString configuration = _configurationForStart();
        _loadSplitTunnelSettings();
        co_await engine_.restartVpnMethod(configuration, selectedApps_, filterMode_,
                                          selectedServer_->host);
        if (!co_await _waitUntilVpnReallyRunning())
            throw EngineNotConfirmed(QStringLiteral("Engine did not report running"));
    } catch (...) {
        failure = std::current_exception();
    }
    reconnectAttemptRunning_ = false;
    // The user disconnected meanwhile: the stop takes it from here.
    if (run != reconnectsEnded_ || !reconnecting())
        co_return;

    if (failure) {
        debugPrint(QStringLiteral("Reconnect failed: ") + failureText(failure));
        // The block stays; the screen keeps saying why.
        const ExplainedFailure why = explainFailure(failure, VpnFailure::Unexpected);
        failure_ = why.failure;
        failureDetail_ = why.detail;
        Q_EMIT failureChanged();
        _scheduleReconnect();
        co_return;
    }

    debugPrint(QStringLiteral("Tunnel back after %1 attempt(s)").arg(reconnectAttempts_));
    reconnectAttempts_ = 0;
    co_await _enterConnected();
}

QCoro::Task<> VpnProvider::_endReconnect() {
    ++reconnectsEnded_;
    reconnectTimer_.stop();
    // An attempt holds the engine; the caller's stop must come after it, not before.
    while (reconnectAttemptRunning_)
        co_await QCoro::sleepFor(kAttemptPoll);
}

void VpnProvider::_enterBlocked(const TunnelHold& hold) {
    heldRoutingHost_ = hold.routingHost;
    _setEngineRunning(false);
    connectedSince_ = {};
    _stopTimer();
    if (!blocked()) {
        debugPrint(QStringLiteral("The helper holds the tunnel's routing without an engine"));
        _setState(VpnViewState::reconnectRequired);
    }
}

}  // namespace vesk
