/*
 * Turns connect, restart and disconnect requests into ordered calls on the host's channel, polling
 * the engine between steps. Each sequence takes the lifecycle lock, then starts or stops the
 * engine and talks to the helper through runHelper, whose reply map becomes a HelperResult. A
 * failed step that the sequence depends on reaches the caller as an exception, while failed engine
 * stops are swallowed. The timer-driven engine check shares the lock flag and the sequence counter
 * with these sequences, so that it drops an answer that one of them has overtaken.
 */
#include "app/services/v2ray_channel.h"

#include <qcorotimer.h>
#include <QElapsedTimer>
#include <QMetaMethod>

#include <exception>
#include <optional>

#include "app/services/engine_failures.h"
#include "app/utils/detached_task.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

using channel::EncodableList;
using channel::EncodableMap;

// A stop with nothing to stop is as good as a completed one, so a sequence may ask for it without
// knowing the helper's state.
bool isAcceptedStopCode(qint64 exitCode) {
    return exitCode == 0 || exitCode == 7;
}

// Prefix "helper stop failed", exit code 5 and no timeout give "helper stop failed (exit=5,
// timeout=false)".
QString failureMessage(const QString& prefix, const HelperResult& result) {
    return QStringLiteral("%1 (exit=%2, timeout=%3)")
        .arg(prefix)
        .arg(result.exitCode)
        .arg(result.timedOut ? QStringLiteral("true") : QStringLiteral("false"));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A helper action that did not succeed: unreachable service or refusal, told apart for the user.
[[noreturn]] void throwHelperFailure(const QString& message, const HelperResult& result) {
    if (helperServiceUnreachable(result))
        throw HelperUnreachable(message);
    throw HelperRefused(message);
}

// "12 ms" after the last mark; restarts the stopwatch.
QString lap(QElapsedTimer& stopwatch) {
    return QString::number(stopwatch.restart());
}

}  // namespace

// Releases the lifecycle lock when the sequence that holds it ends, also by a failure.
class V2RayChannel::LifecycleLock {
public:
    // Takes over a flag that _acquireLifecycleLock has already set; constructing this object locks
    // nothing.
    explicit LifecycleLock(bool& busy) : busy_(busy) {}
    ~LifecycleLock() { busy_ = false; }
    LifecycleLock(const LifecycleLock&) = delete;
    LifecycleLock& operator=(const LifecycleLock&) = delete;

private:
    // Refers to the channel's own flag, so the channel must outlive the sequence that holds the
    // lock.
    bool& busy_;
};

V2RayChannel::V2RayChannel(channel::BinaryMessenger& messenger, V2RayChannelTimings timings,
                           QObject* parent)
    : VpnEngineClient(parent), channel_(messenger, "v2ray"), timings_(timings) {
    // Only the interval is set here; _updateEngineWatch starts the timer once both of its
    // conditions hold.
    engineWatch_.setInterval(timings_.engineWatch);
    connect(&engineWatch_, &QTimer::timeout, this, [this] {
        // Whether somebody still listens.
        _updateEngineWatch();
        // The update above may just have stopped the timer, and then the host is not asked.
        if (engineWatch_.isActive())
            detach(_checkOnEngine(QPointer<V2RayChannel>(this)));
    });
}

// Waiters poll instead of queueing, so whichever wakes first after a release goes next, not
// necessarily the one that came first. The caller must create a LifecycleLock right after this
// completes, or the flag stays set and later sequences wait forever.
QCoro::Task<> V2RayChannel::_acquireLifecycleLock() {
    while (lifecycleBusy_)
        co_await QCoro::sleepFor(timings_.lockPoll);
    // Nothing suspends between the last look at the flag and this line, so two waiters on the same
    // thread cannot both get through.
    lifecycleBusy_ = true;
    ++sequencesBegun_;
}

// The timer follows at once; a check that is already waiting for the host reads the new value when
// it resumes.
void V2RayChannel::setEngineExpected(bool expected) {
    engineExpected_ = expected;
    _updateEngineWatch();
}

void V2RayChannel::connectNotify(const QMetaMethod& signal) {
    // Qt may hold the connection lists' lock here, which isSignalConnected takes too: look
    // once this call is over. A listener that goes is noticed at the next tick.
    if (signal == QMetaMethod::fromSignal(&VpnEngineClient::vpnStatus))
        QMetaObject::invokeMethod(
            this, [this] { _updateEngineWatch(); }, Qt::QueuedConnection);
}

// May be called at any tick or change: a running timer is left alone, because restarting it would
// push the next check back.
void V2RayChannel::_updateEngineWatch() {
    const bool watch =
        engineExpected_ && isSignalConnected(QMetaMethod::fromSignal(&VpnEngineClient::vpnStatus));
    if (!watch)
        engineWatch_.stop();
    else if (!engineWatch_.isActive())
        engineWatch_.start();
}

// Static and given a QPointer because the channel may be destroyed while the answer is awaited;
// `self` must be tested after the await before a member is touched.
QCoro::Task<> V2RayChannel::_checkOnEngine(QPointer<V2RayChannel> self) {
    // A sequence running now decides about the engine itself.
    if (self->lifecycleBusy_ || self->engineCheckPending_)
        co_return;
    // Keeps a slow host from being asked again when the next tick comes before its answer.
    self->engineCheckPending_ = true;
    const quint64 sequence = self->sequencesBegun_;
    // The host's silent form of isRunning: a check every few seconds would flood its log.
    // Only a clear "not running" counts; a host that cannot answer tells nothing.
    std::optional<bool> running;
    try {
        const channel::EncodableValue answer =
            co_await self->channel_.invokeMethod(std::string("status"));
        // An answer that is not a bool leaves `running` empty, just as a failed call does.
        if (const bool* flag = answer.TryGet<bool>())
            running = *flag;
    } catch (...) {
    }
    if (!self)
        co_return;
    self->engineCheckPending_ = false;
    // An empty answer counts as running. The counter catches a sequence that both began and ended
    // during the await, which the busy flag alone would miss: 4 before and 5 now means the answer
    // is stale.
    if (running.value_or(true) || !self->engineExpected_ || self->lifecycleBusy_ ||
        sequence != self->sequencesBegun_)
        co_return;
    consolePrint(QStringLiteral("[WINVPN] engine found stopped"));
    Q_EMIT self->vpnStatus(false);
}

// Clears the engine and the helper's routing before anything new starts; when the helper's stop is
// not accepted, the sequence ends before the engine is started.
QCoro::Task<> V2RayChannel::startVpnMethod(QString configuration, QStringList selectedApps,
                                           QString filterMode, QString serverHost) {
    co_await _acquireLifecycleLock();
    LifecycleLock lock(lifecycleBusy_);
    QElapsedTimer stopwatch;
    stopwatch.start();
    co_await _cleanupWindowsBeforeStart(serverHost);
    consolePrint(QStringLiteral("[WINVPN] cleanupBeforeStart: %1 ms").arg(lap(stopwatch)));
    co_await _bringUp(configuration, selectedApps, filterMode, serverHost, true);
}

QCoro::Task<> V2RayChannel::restartVpnMethod(QString configuration, QStringList selectedApps,
                                             QString filterMode, QString serverHost) {
    co_await _acquireLifecycleLock();
    LifecycleLock lock(lifecycleBusy_);
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Only the engine goes: the helper keeps its routing, and with it the kill switch.
    try {
        co_await stopNoAnVPN();
    } catch (...) {
    }
    co_await _waitUntilWindowsEngine(false);
    consolePrint(QStringLiteral("[WINVPN] engineStopBeforeRestart: %1 ms").arg(lap(stopwatch)));
    // With `false`, a refusal by the helper is not followed by a helper "stop", so the routing
    // outlasts a refused restart.
    co_await _bringUp(configuration, selectedApps, filterMode, serverHost, false);
}

QCoro::Task<> V2RayChannel::_bringUp(QString configuration, QStringList selectedApps,
                                     QString filterMode, QString serverHost,
                                     bool releaseOnRefusal) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    co_await startWinVPN(configuration, selectedApps, filterMode);
    consolePrint(QStringLiteral("[WINVPN] startWinVPN: %1 ms").arg(lap(stopwatch)));

    const bool running = co_await _waitUntilWindowsEngine(true);
    consolePrint(
        QStringLiteral("[WINVPN] waitEngineRunning: %1 ms, result=%2")
            .arg(lap(stopwatch), running ? QStringLiteral("true") : QStringLiteral("false")));
    // Raised before the helper is asked, so no routing is requested for an engine that did not
    // report running.
    if (!running)
        throw EngineNotConfirmed(QStringLiteral("Windows engine did not report running in time"));

    const HelperResult started = co_await runHelper(QStringLiteral("start"), serverHost, 30000);
    consolePrint(QStringLiteral("[WINVPN] helperStart: %1 ms, result=%2")
                     .arg(lap(stopwatch), started.toString()));
    if (started.ok)
        co_return;

    // The helper refused: take the core down again and, unless its routing is to stay, ask
    // the helper to undo whatever it did. The refusal is what the caller needs to hear, so
    // rollback failures stay quiet.
    try {
        co_await stopNoAnVPN();
    } catch (...) {
    }
    co_await _waitUntilWindowsEngine(false);
    if (releaseOnRefusal) {
        try {
            co_await runHelper(QStringLiteral("stop"), serverHost, 20000);
        } catch (...) {
        }
    }
    throwHelperFailure(failureMessage(QStringLiteral("helper start failed"), started), started);
}

// The engine's stop may fail quietly, but the helper's stop must be accepted for the start to go
// on.
QCoro::Task<> V2RayChannel::_cleanupWindowsBeforeStart(QString serverHost) {
    try {
        co_await stopNoAnVPN();
    } catch (...) {
    }
    co_await _waitUntilWindowsEngine(false);
    co_await _requireHelperStop(serverHost, 8000, QStringLiteral("pre-start helper stop failed"));
}

QCoro::Task<> V2RayChannel::_requireHelperStop(QString serverHost, int timeoutMs,
                                               QString failurePrefix, QString printPrefix) {
    // Collects both a rejected exit code and an exception from runHelper, so that one test below
    // decides about either.
    std::exception_ptr failure;
    try {
        const HelperResult stopped =
            co_await runHelper(QStringLiteral("stop"), serverHost, timeoutMs);
        if (!printPrefix.isEmpty())
            consolePrint(printPrefix + stopped.toString());
        // The exit code decides here, not the reply's `ok`.
        if (!isAcceptedStopCode(stopped.exitCode))
            throwHelperFailure(failureMessage(failurePrefix, stopped), stopped);
    } catch (...) {
        failure = std::current_exception();
    }
    // Exit code 7 means "nothing to stop"; the service reports it in several shapes.
    if (failure && !failureText(failure).contains(QStringLiteral("exit=7"))) {
        std::rethrow_exception(failure);
    }
}

// The helper goes first: when its stop is not accepted, the exception ends the sequence before the
// engine is asked to stop.
QCoro::Task<> V2RayChannel::safeStopWindows(QString serverHost) {
    co_await _acquireLifecycleLock();
    LifecycleLock lock(lifecycleBusy_);

    co_await _requireHelperStop(serverHost, 20000, QStringLiteral("helper stop failed"),
                                QStringLiteral("HELPER STOP => "));
    co_await QCoro::sleepFor(timings_.stopSettle);
    try {
        co_await stopNoAnVPN();
    } catch (...) {
    }
    co_await _waitUntilWindowsEngine(false);
    // The lock is still held during this pause, so a waiting start begins only after it.
    co_await QCoro::sleepFor(timings_.stopSettle);
}

// Must not take the lock itself: safeStopWindows does, and a second request from the same sequence
// would wait for its own release.
QCoro::Task<> V2RayChannel::safeStopDesktop(QString serverHost) {
    co_await safeStopWindows(serverHost);
}

QCoro::Task<> V2RayChannel::stopVpn(QString serverHost) {
    co_await safeStopWindows(serverHost);
}

// Completes when the host has answered "start"; whether the engine really runs is for
// _waitUntilWindowsEngine to find out.
QCoro::Task<> V2RayChannel::startWinVPN(QString configuration, QStringList selectedApps,
                                        QString filterMode) {
    EncodableList apps;
    for (const QString& app : selectedApps)
        apps.emplace_back(utf8(app));
    EncodableMap arguments;
    arguments["config_data"] = utf8(configuration);
    arguments["apps_filter_mode"] = utf8(filterMode);
    arguments["selected_apps"] = std::move(apps);
    co_await channel_.invokeMethod(std::string("start"), std::move(arguments));
}

// Takes no lock, so that sequences can call it while they hold theirs. A failed call is raised,
// which is why they wrap it in a try block.
QCoro::Task<> V2RayChannel::stopWinVPN() {
    co_await channel_.invokeMethod(std::string("stop"));
}

QCoro::Task<> V2RayChannel::stopNoAnVPN() {
    co_await stopWinVPN();
}

// Since a failed call reads as not running, a wait for the engine to stop also ends when the host
// cannot be asked.
QCoro::Task<bool> V2RayChannel::isRunningWinVPN() {
    try {
        const channel::EncodableValue answer =
            co_await channel_.invokeMethod(std::string("isRunning"));
        co_return answer == channel::EncodableValue(true);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> V2RayChannel::getVpnRunning() {
    co_return co_await isRunningWinVPN();
}

QCoro::Task<TunnelHold> V2RayChannel::getTunnelHold() {
    TunnelHold hold;
    try {
        // The host's silent question: the window asks it at start-up and while it waits.
        const channel::EncodableValue answer =
            co_await channel_.invokeMethod(std::string("tunnelStatus"));
        // Whatever the map lacks, or holds in another type, keeps its default: a missing flag
        // reads as false and a host that is not a string stays empty.
        if (const auto* map = answer.TryGet<EncodableMap>()) {
            auto flag = [map](const char* key) {
                auto found = map->find(key);
                return found != map->end() && found->second == channel::EncodableValue(true);
            };
            hold.running = flag("running");
            hold.routingHeld = flag("routingHeld");
            if (auto host = map->find("routingHost"); host != map->end()) {
                if (const auto* text = host->second.TryGet<std::string>())
                    hold.routingHost = QString::fromStdString(*text);
            }
        }
    } catch (...) {
    }
    co_return hold;
}

// A refusal comes back as a result, not as an exception, so callers must look at `ok` or the exit
// code. An answer that is not a map is raised.
QCoro::Task<HelperResult> V2RayChannel::runHelper(QString action, QString serverHost,
                                                  int timeoutMs) {
    EncodableMap arguments;
    arguments["action"] = utf8(action);
    arguments["serverHost"] = utf8(serverHost);
    // Travels as text, 30000 as "30000"; no timer runs on this side.
    arguments["timeoutMs"] = std::to_string(timeoutMs);
    const channel::EncodableValue answer =
        co_await channel_.invokeMethod(std::string("runHelper"), std::move(arguments));
    const auto* map = answer.TryGet<EncodableMap>();
    if (!map)
        throw Failure(QStringLiteral("runHelper answered a non-map: ") + printable(answer));
    co_return HelperResult::fromMap(*map);
}

// Asks before it pauses, so an engine already in the wanted state costs no delay. With the default
// timings it asks 8 times with 250 ms after each, giving up after about 2 seconds plus the calls'
// own time. Running out of attempts yields false; only _bringUp treats that as a failure.
QCoro::Task<bool> V2RayChannel::_waitUntilWindowsEngine(bool running) {
    for (int attempt = 0; attempt < timings_.enginePollAttempts; ++attempt) {
        if (co_await isRunningWinVPN() == running)
            co_return true;
        co_await QCoro::sleepFor(timings_.enginePoll);
    }
    co_return false;
}

}  // namespace vesk
