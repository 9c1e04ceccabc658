#pragma once

#include <QDBusConnection>
#include <QObject>

namespace vesk {

// Tells when the computer has woken up from sleep: logind announces PrepareForSleep(true)
// before it suspends and PrepareForSleep(false) once it is back, on the system bus. Without
// a system bus or logind nothing is ever told.
class SleepWatcher : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(),
                          QObject* parent = nullptr);

    // Whether the bus took the subscription.
    bool watching() const { return watching_; }

Q_SIGNALS:
    void resumed();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool watching_ = false;
};

}  // namespace vesk
