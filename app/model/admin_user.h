#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A user account as the administration console lists it. Read leniently: a member of an
// unexpected JSON type is converted, never refused.
struct AdminUser {
    Q_GADGET
    QML_VALUE_TYPE(adminUser)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString uuid MEMBER uuid)
    Q_PROPERTY(QVariant code READ codeValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QVariant planId READ planIdValue)
    Q_PROPERTY(QVariant subscription READ subscriptionValue)
    Q_PROPERTY(qint64 trafficUsed MEMBER trafficUsed)
    Q_PROPERTY(qint64 trafficLimit MEMBER trafficLimit)
    Q_PROPERTY(qint64 devicesCount MEMBER devicesCount)
    Q_PROPERTY(qint64 downloadBytes MEMBER downloadBytes)
    Q_PROPERTY(qint64 uploadBytes MEMBER uploadBytes)

public:
    qint64 id = 0;
    QString uuid;
    std::optional<QString> code;
    QString name;
    QString email;
    bool active = false;
    std::optional<qint64> planId;
    std::optional<QString> subscription;
    qint64 trafficUsed = 0;
    qint64 trafficLimit = 0;
    qint64 devicesCount = 0;
    qint64 downloadBytes = 0;
    qint64 uploadBytes = 0;

    // Raises JsonTypeError only when `object` is not a JSON object.
    static AdminUser fromJson(const Json& object);
    Json toJson() const;

    // The lenient conversions of the admin records; null and absent values read alike.
    // An integer unchanged, a real truncated toward zero, anything else read from its text
    // form as a decimal integer (blanks around it allowed); 0 when that fails.
    static qint64 _toInt(const Json& value);
    // The same, but none for null and for what does not convert.
    static std::optional<qint64> _toNullableInt(const Json& value);
    // The value's text form; "" for null.
    static QString _toStr(const Json& value);
    // A boolean unchanged, null false, otherwise true when the text form trimmed and in lower
    // case is "1", "true" or "yes" (so the integer 1, but not the real 1.0).
    static bool _toBool(const Json& value);

    QVariant codeValue() const;
    QVariant planIdValue() const;
    QVariant subscriptionValue() const;
};

}  // namespace vesk
