#pragma once

#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QList>
#include <QVariantList>

#include "app/model/user_subscriptions.h"
#include "app/providers/loading_provider.h"
#include "app/services/api_service.h"
#include "app/services/app_environment.h"

namespace vesk {

// The account's past and present subscriptions, in the order the backend lists them.
class SubscriptionHistoryProvider : public LoadingProvider {
    Q_OBJECT
    // UserSubscription values.
    Q_PROPERTY(QVariantList history READ historyValue NOTIFY changed)

public:
    explicit SubscriptionHistoryProvider(AppEnvironment environment, QObject* parent = nullptr);

    const QList<UserSubscription>& history() const { return history_; }
    QVariantList historyValue() const;

    // Never fails; see LoadingProvider. The list is replaced only when every entry converts.
    QCoro::Task<> loadHistory();
    Q_INVOKABLE QCoro::QmlTask loadHistoryQml();

private:
    ApiService api_;
    QList<UserSubscription> history_;
};

}  // namespace vesk
