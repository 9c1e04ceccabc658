#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QList>
#include <QVariantList>

#include "app/model/user_subscriptions.h"
#include "app/providers/loading_provider.h"
#include "app/services/api_service.h"
#include "app/services/app_environment.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// The account's past and present subscriptions, in the order the backend lists them.
class SubscriptionHistoryProvider : public vesk::LoadingProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // UserSubscription values.
    Q_PROPERTY(QVariantList history READ historyValue NOTIFY changed)

public:
    // QML's access to the instance the composition made; QML never owns it.
    static SubscriptionHistoryProvider* create(QQmlEngine*, QJSEngine*) {
        return qmlSingleton<SubscriptionHistoryProvider>();
    }

    explicit SubscriptionHistoryProvider(AppEnvironment environment, QObject* parent = nullptr);

    const QList<UserSubscription>& history() const { return history_; }
    QVariantList historyValue() const;

    // Never fails; see LoadingProvider. The list is replaced only when every entry converts.
    QCoro::Task<> loadHistory();
    // For QML: resolves with {"ok": true} once loaded (see qmlResult).
    Q_INVOKABLE QCoro::QmlTask loadHistoryQml();

private:
    ApiService api_;
    QList<UserSubscription> history_;
};

}  // namespace vesk
