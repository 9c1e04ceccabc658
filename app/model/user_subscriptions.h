#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// One entry of the account's subscription history. Members that may hold none show in QML as
// null then.
struct UserSubscription {
    Q_GADGET
    QML_VALUE_TYPE(userSubscription)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 userId MEMBER userId)
    Q_PROPERTY(QVariant planId READ planIdValue)
    Q_PROPERTY(QVariant planName READ planNameValue)
    Q_PROPERTY(QVariant subscription READ subscriptionValue)
    Q_PROPERTY(QVariant paymentType READ paymentTypeValue)
    Q_PROPERTY(QVariant startedAt READ startedAtValue)
    Q_PROPERTY(QVariant endsAt READ endsAtValue)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue)
    Q_PROPERTY(QVariant currency READ currencyValue)
    Q_PROPERTY(QVariant trafficLimit READ trafficLimitValue)
    Q_PROPERTY(QVariant stripeSubscriptionId READ stripeSubscriptionIdValue)
    Q_PROPERTY(QVariant stripePriceId READ stripePriceIdValue)
    Q_PROPERTY(QVariant notes READ notesValue)

public:
    qint64 id = 0;
    qint64 userId = 0;
    std::optional<qint64> planId;
    std::optional<QString> planName;
    std::optional<QString> subscription;
    std::optional<QString> paymentType;
    // The instants are kept as the backend wrote them.
    std::optional<QString> startedAt;
    std::optional<QString> endsAt;
    std::optional<qint64> priceCents;
    std::optional<QString> currency;
    std::optional<qint64> trafficLimit;
    std::optional<QString> stripeSubscriptionId;
    std::optional<QString> stripePriceId;
    std::optional<QString> notes;

    // Raises JsonTypeError when `object` is not an object, "id" or "user_id" is missing or not
    // an integer, or any other member holds a JSON type other than its own.
    static UserSubscription fromJson(const Json& object);
    // Keys in member order, except that "payment_type" comes last, after "notes".
    Json toJson() const;

    QVariant planIdValue() const;
    QVariant planNameValue() const;
    QVariant subscriptionValue() const;
    QVariant paymentTypeValue() const;
    QVariant startedAtValue() const;
    QVariant endsAtValue() const;
    QVariant priceCentsValue() const;
    QVariant currencyValue() const;
    QVariant trafficLimitValue() const;
    QVariant stripeSubscriptionIdValue() const;
    QVariant stripePriceIdValue() const;
    QVariant notesValue() const;
};

}  // namespace vesk
