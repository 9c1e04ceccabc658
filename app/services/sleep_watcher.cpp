/*
 * Turns logind's sleep announcements into `resumed`, emitted only for the one that carries false.
 */
#include "app/services/sleep_watcher.h"

namespace vesk {

SleepWatcher::SleepWatcher(QDBusConnection bus, QObject* parent) : QObject(parent) {
    // A bus that is not connected is not asked to subscribe, and `watching_` stays false.
    watching_ = bus.isConnected() &&
                bus.connect(QStringLiteral("org.freedesktop.login1"),
                            QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"),
                            QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (!sleeping)
        Q_EMIT resumed();
}

}  // namespace vesk
