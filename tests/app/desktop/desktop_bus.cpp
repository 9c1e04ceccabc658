#include "tests/app/desktop/desktop_bus.h"

#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QTest>

namespace vesk::testing {

DesktopBus::DesktopBus() = default;

DesktopBus::~DesktopBus() {
    if (probe_)
        QDBusConnection::disconnectFromBus(probe_->name());
    if (standIn_) {
        standIn_->terminate();
        standIn_->waitForFinished(10000);
    }
}

QString DesktopBus::start() {
    if (QString failure = session_.startBus(); !failure.isEmpty())
        return failure;
    const QString address =
        session_.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    standIn_ = std::make_unique<QProcess>();
    // Only standard error is passed through to the test's output; standard output stays readable
    // here for the protocol lines.
    standIn_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn_->start(QStringLiteral(VESK_STANDIN_DESKTOP_BUS), {});
    if (!standIn_->waitForStarted(10000))
        return QStringLiteral("the desktop stand-in did not start: ") + standIn_->errorString();
    if (waitForLine(QStringLiteral("ready")).isEmpty())
        return QStringLiteral("the desktop stand-in did not come up");
    probe_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("test-probe")));
    return probe_->isConnected() ? QString() : probe_->lastError().message();
}

QStringList DesktopBus::takeLines() {
    while (standIn_->canReadLine())
        lines_ << QString::fromUtf8(standIn_->readLine()).trimmed();
    return std::exchange(lines_, {});
}

// Lines read ahead of the match are kept for takeLines, while the match itself is not. Lines
// already kept by an earlier call are not searched again.
QString DesktopBus::waitForLine(const QString& prefix, int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    for (;;) {
        while (standIn_->canReadLine()) {
            const QString line = QString::fromUtf8(standIn_->readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
            lines_ << line;
        }
        if (deadline.hasExpired() || standIn_->state() != QProcess::Running)
            return {};
        // Waiting this way runs the event loop, which also lets QProcess collect new output.
        QTest::qWait(20);
    }
}

QDBusMessage DesktopBus::call(const QDBusMessage& message) {
    QDBusPendingCall pending = probe_->asyncCall(message, 10000);
    // Longer than the 10 seconds given to the call itself, so a missing answer normally ends as a
    // D-Bus timeout error rather than by this limit.
    const QDeadlineTimer deadline(15000);
    while (!pending.isFinished() && !deadline.hasExpired())
        QTest::qWait(10);
    return pending.reply();
}

}  // namespace vesk::testing
