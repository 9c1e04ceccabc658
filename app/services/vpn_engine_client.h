#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vesk {

// The tunnel as the host finds it.
struct TunnelHold {
    bool running = false;
    // The privileged helper still holds the tunnel's routing, and with it the kill switch,
    // whether or not the engine runs; `routingHost` is the host it was started for (empty when
    // the host does not know it).
    bool routingHeld = false;
    QString routingHost;
};

// What the connection state machine needs from the tunnel engine: the connect and disconnect
// sequences and the running question. The channel-backed client implements it.
class VpnEngineClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the engine runs; false, never a failure, when it cannot be asked.
    virtual QCoro::Task<bool> getVpnRunning() = 0;
    // The engine's state and the helper's hold; never a failure (nothing held when the host
    // cannot be asked).
    virtual QCoro::Task<TunnelHold> getTunnelHold() = 0;
    // Completes once the engine runs and the privileged helper accepted "start" for the host.
    virtual QCoro::Task<> startVpnMethod(QString configuration, QStringList selectedApps,
                                         QString filterMode, QString serverHost) = 0;
    // The engine again under a routing the helper still holds: the engine is stopped and
    // started, and the helper asked to "start" for the host once more, never to "stop", so the
    // kill switch stays in place throughout. A failure leaves the engine stopped and the
    // routing held.
    virtual QCoro::Task<> restartVpnMethod(QString configuration, QStringList selectedApps,
                                           QString filterMode, QString serverHost) = 0;
    // Helper "stop" for the host, then the engine, then the wait until it has stopped.
    virtual QCoro::Task<> safeStopDesktop(QString serverHost) = 0;
    virtual QCoro::Task<> safeStopWindows(QString serverHost) = 0;
    // Stops the engine without the helper.
    virtual QCoro::Task<> stopNoAnVPN() = 0;
    // Whether the connection logic counts on a running engine. While it does and somebody
    // listens, a client that can watch the engine reports one found stopped through vpnStatus.
    virtual void setEngineExpected(bool expected) { Q_UNUSED(expected) }

Q_SIGNALS:
    // Running flag reported on the engine's behalf. The channel client reports false, again at
    // every check, while an engine it was told to expect is found stopped.
    void vpnStatus(bool running);
};

// Told when a tunnel comes up and goes down, so that traffic figures can be taken per
// connection.
class ConnectionUsageTracker {
public:
    virtual ~ConnectionUsageTracker() = default;
    virtual QCoro::Task<> beginSession() = 0;
    virtual QCoro::Task<> endSession() = 0;
};

}  // namespace vesk
