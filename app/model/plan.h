#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// One subscription plan on offer.
struct Plan {
    Q_GADGET
    QML_VALUE_TYPE(plan)
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 priceCents MEMBER priceCents)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString interval MEMBER interval)
    Q_PROPERTY(QString stripePriceId MEMBER stripePriceId)
    Q_PROPERTY(qint64 trafficLimit MEMBER trafficLimit)

public:
    std::optional<qint64> id;
    QString key;
    QString name;
    qint64 priceCents = 0;
    QString currency;
    QString interval;
    QString stripePriceId;
    qint64 trafficLimit = 0;

    // Raises JsonTypeError when `object` is not an object or "price_cents" or "traffic_limit"
    // holds something other than an integer.
    static Plan fromJson(const Json& object);
    Json toJson() const;

    QVariant idValue() const;
};

}  // namespace vesk
