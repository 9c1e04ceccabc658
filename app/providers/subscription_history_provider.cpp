/*
 * Keeps the subscription history by giving LoadingProvider's runLoad a backend request and a
 * converter for its answer, and hands the entries to QML as a list of variants.
 */
#include "app/providers/subscription_history_provider.h"
#include "app/utils/qml_result.h"

namespace vesk {

SubscriptionHistoryProvider::SubscriptionHistoryProvider(AppEnvironment environment,
                                                         QObject* parent)
    : LoadingProvider(parent), api_(environment) {}

QVariantList SubscriptionHistoryProvider::historyValue() const {
    QVariantList values;
    values.reserve(history_.size());
    for (const UserSubscription& entry : history_)
        values.append(QVariant::fromValue(entry));
    return values;
}

QCoro::Task<> SubscriptionHistoryProvider::loadHistory() {
    // The request holds its own `api` value, so it does not reach into the provider while it
    // waits.
    return runLoad([api = api_] { return api.fetchSubscriptionHistory(); },
                   [this](const Json& answer) {
                       // Filled aside: an entry that fails to convert leaves `history_` untouched.
                       QList<UserSubscription> entries;
                       entries.reserve(qsizetype(answer.size()));
                       for (const Json& element : answer)
                           entries.append(UserSubscription::fromJson(element));
                       history_ = std::move(entries);
                   });
}

QCoro::QmlTask SubscriptionHistoryProvider::loadHistoryQml() {
    return qmlResult(loadHistory());
}

}  // namespace vesk
