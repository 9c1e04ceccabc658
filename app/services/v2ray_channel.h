#pragma once

#include <chrono>

#include <QPointer>
#include <QTimer>

#include "app/services/helper_result.h"
#include "app/services/platform_channel.h"
#include "app/services/vpn_engine_client.h"

namespace vesk {

// Pauses of the connect and disconnect sequences; tests shorten them.
struct V2RayChannelTimings {
    std::chrono::milliseconds lockPoll{150};
    std::chrono::milliseconds enginePoll{250};
    int enginePollAttempts = 8;
    std::chrono::milliseconds stopSettle{300};
    // How often an engine that should run is checked on while somebody listens for status.
    std::chrono::milliseconds engineWatch{2000};
};

// The application side of the host's `v2ray` channel. It composes the channel methods into
// the connect sequence (core first, then the privileged helper's "start" for the server host,
// rolled back when the helper refuses) and the disconnect sequence (helper "stop" first, then
// the core). A lifecycle lock keeps any two sequences from overlapping. One instance serves
// the whole process. While the engine should run and somebody listens for status reports, it
// checks on the engine between sequences and reports one found stopped.
class V2RayChannel : public VpnEngineClient {
    Q_OBJECT

public:
    explicit V2RayChannel(channel::BinaryMessenger& messenger, V2RayChannelTimings timings = {},
                          QObject* parent = nullptr);

    QCoro::Task<> startVpnMethod(QString configuration, QStringList selectedApps,
                                 QString filterMode, QString serverHost) override;
    QCoro::Task<> restartVpnMethod(QString configuration, QStringList selectedApps,
                                   QString filterMode, QString serverHost) override;
    QCoro::Task<> safeStopWindows(QString serverHost) override;
    QCoro::Task<> safeStopDesktop(QString serverHost) override;
    QCoro::Task<> stopVpn(QString serverHost);

    QCoro::Task<> startWinVPN(QString configuration, QStringList selectedApps, QString filterMode);
    QCoro::Task<> stopWinVPN();
    QCoro::Task<> stopNoAnVPN() override;
    QCoro::Task<bool> isRunningWinVPN();
    QCoro::Task<bool> getVpnRunning() override;
    QCoro::Task<TunnelHold> getTunnelHold() override;
    QCoro::Task<HelperResult> runHelper(QString action, QString serverHost, int timeoutMs);
    void setEngineExpected(bool expected) override;

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    class LifecycleLock;

    // Runs the engine watch exactly while the engine should run and somebody listens.
    void _updateEngineWatch();
    static QCoro::Task<> _checkOnEngine(QPointer<V2RayChannel> self);

    QCoro::Task<> _acquireLifecycleLock();
    QCoro::Task<> _cleanupWindowsBeforeStart(QString serverHost);
    // The engine started and confirmed, then the helper's "start". When the helper refuses,
    // the engine is stopped again and, with `releaseOnRefusal`, the helper asked to undo what
    // it did; the refusal is raised.
    QCoro::Task<> _bringUp(QString configuration, QStringList selectedApps, QString filterMode,
                           QString serverHost, bool releaseOnRefusal);
    // Helper "stop" whose exit code must be 0 or 7; `printPrefix`, when given, prints the reply.
    QCoro::Task<> _requireHelperStop(QString serverHost, int timeoutMs, QString failurePrefix,
                                     QString printPrefix = {});
    QCoro::Task<bool> _waitUntilWindowsEngine(bool running);

    PlatformChannel channel_;
    V2RayChannelTimings timings_;
    bool lifecycleBusy_ = false;
    // Counts the sequences begun, so that a check that overlapped one is not believed.
    quint64 sequencesBegun_ = 0;
    bool engineExpected_ = false;
    bool engineCheckPending_ = false;
    QTimer engineWatch_;
};

}  // namespace vesk
