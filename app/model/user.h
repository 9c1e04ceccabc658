#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// The signed-in account: the current-account answer, part of every token answer, and the
// stored account. Members that may hold none show in QML as null then.
struct User {
    Q_GADGET
    QML_VALUE_TYPE(user)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString uuid MEMBER uuid)
    Q_PROPERTY(QVariant code READ codeValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin)
    Q_PROPERTY(QVariant trafficUsed READ trafficUsedValue)
    Q_PROPERTY(QVariant trafficLimit READ trafficLimitValue)
    Q_PROPERTY(QVariant subscription READ subscriptionValue)
    Q_PROPERTY(QVariant planId READ planIdValue)
    Q_PROPERTY(QVariant stripeCustomerId READ stripeCustomerIdValue)
    Q_PROPERTY(QVariant stripeSubscriptionId READ stripeSubscriptionIdValue)
    Q_PROPERTY(QVariant subscriptionStartedAt READ subscriptionStartedAtValue)
    Q_PROPERTY(QVariant subscriptionEndsAt READ subscriptionEndsAtValue)
    Q_PROPERTY(QVariant subscriptionRenewedAt READ subscriptionRenewedAtValue)
    Q_PROPERTY(QVariant subscriptionCanceledAt READ subscriptionCanceledAtValue)

public:
    qint64 id = 0;
    // The tunnel client identifier of the account.
    QString uuid;
    std::optional<QString> code;
    QString name;
    QString email;
    bool active = false;
    bool isAdmin = false;
    std::optional<qint64> trafficUsed;
    std::optional<qint64> trafficLimit;
    std::optional<QString> subscription;
    std::optional<qint64> planId;
    std::optional<QString> stripeCustomerId;
    std::optional<QString> stripeSubscriptionId;
    // The subscription instants are kept as the backend wrote them.
    std::optional<QString> subscriptionStartedAt;
    std::optional<QString> subscriptionEndsAt;
    std::optional<QString> subscriptionRenewedAt;
    std::optional<QString> subscriptionCanceledAt;

    // Raises JsonTypeError when `object` is not an object, "id" is missing or not an integer,
    // or a member that has a fixed JSON type holds another.
    static User fromJson(const Json& object);
    Json toJson() const;

    // The account holds a plan whose subscription is "active": a paying user, not one to sell to.
    bool hasActivePlan() const;

    QVariant codeValue() const;
    QVariant trafficUsedValue() const;
    QVariant trafficLimitValue() const;
    QVariant subscriptionValue() const;
    QVariant planIdValue() const;
    QVariant stripeCustomerIdValue() const;
    QVariant stripeSubscriptionIdValue() const;
    QVariant subscriptionStartedAtValue() const;
    QVariant subscriptionEndsAtValue() const;
    QVariant subscriptionRenewedAtValue() const;
    QVariant subscriptionCanceledAtValue() const;
};

}  // namespace vesk
