#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A subscription plan as the administration console edits it. Read strictly: a member of the
// wrong JSON type fails the whole read ("price_cents" as a text too, even one of digits).
struct AdminPlan {
    Q_GADGET
    QML_VALUE_TYPE(adminPlan)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 priceCents MEMBER priceCents)
    Q_PROPERTY(QVariant currency READ currencyValue)
    Q_PROPERTY(QVariant interval READ intervalValue)
    Q_PROPERTY(QVariant stripePriceId READ stripePriceIdValue)
    Q_PROPERTY(qint64 trafficLimit MEMBER trafficLimit)

public:
    qint64 id = 0;
    QString key;
    QString name;
    qint64 priceCents = 0;
    std::optional<QString> currency;
    std::optional<QString> interval;
    std::optional<QString> stripePriceId;
    qint64 trafficLimit = 0;

    // Raises JsonTypeError when "id" is missing or a member has the wrong JSON type.
    static AdminPlan fromJson(const Json& object);
    // The plan body members; no "id".
    Json toJson() const;

    QVariant currencyValue() const;
    QVariant intervalValue() const;
    QVariant stripePriceIdValue() const;
};

}  // namespace vesk
