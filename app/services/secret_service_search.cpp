/*
 * Asks the Secret Service over D-Bus which items match and reduces its answer to yes, no or
 * unknown. The coroutine suspends while the call is pending, so the event loop keeps running.
 */
#include "app/services/secret_service_search.h"

#include <memory>

#include <qcorosignal.h>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vesk {

QCoro::Task<std::optional<bool>> secretServiceHasItem(QMap<QString, QString> attributes,
                                                      std::chrono::milliseconds wait) {
    // The attributes travel as a{ss}.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes);
    // The bus ends the call with an error once `wait` has passed.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(
        QDBusConnection::sessionBus().asyncCall(search, static_cast<int>(wait.count())));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);

    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *watcher;
    // An error is not a "no": `keyFromKeyring` drops its note on false, and with it the claim that
    // the keyring holds the key.
    if (reply.isError())
        co_return std::nullopt;
    // The first list holds unlocked items, the second locked ones; one locked match alone gives
    // true.
    co_return !reply.argumentAt<0>().isEmpty() || !reply.argumentAt<1>().isEmpty();
}

}  // namespace vesk
