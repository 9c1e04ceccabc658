#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A registered client device as the administration console lists it. Read strictly: a member
// of the wrong JSON type fails the whole read; absent and null members take their default.
struct AdminDevice {
    Q_GADGET
    QML_VALUE_TYPE(adminDevice)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString deviceUid MEMBER deviceUid)
    Q_PROPERTY(QVariant userId READ userIdValue)
    Q_PROPERTY(QVariant userName READ userNameValue)
    Q_PROPERTY(QVariant userEmail READ userEmailValue)
    Q_PROPERTY(QVariant platform READ platformValue)
    Q_PROPERTY(QVariant xrayClientUuid READ xrayClientUuidValue)
    Q_PROPERTY(QVariant xrayEmail READ xrayEmailValue)
    Q_PROPERTY(qint64 downloadBytes MEMBER downloadBytes)
    Q_PROPERTY(qint64 uploadBytes MEMBER uploadBytes)
    Q_PROPERTY(QVariant lastSeenAt READ lastSeenAtValue)

public:
    qint64 id = 0;
    QString deviceUid;
    std::optional<qint64> userId;
    // The name and e-mail of the user attached to the device ("user" → "name", "email").
    std::optional<QString> userName;
    std::optional<QString> userEmail;
    std::optional<QString> platform;
    std::optional<QString> xrayClientUuid;
    std::optional<QString> xrayEmail;
    qint64 downloadBytes = 0;
    qint64 uploadBytes = 0;
    std::optional<QString> lastSeenAt;

    // Raises JsonTypeError when "id" is missing or a member has the wrong JSON type ("user"
    // must be an object whose "name" and "email" are texts; "created_at" and "updated_at" are
    // checked though not kept).
    static AdminDevice fromJson(const Json& object);
    // The device body members; no "id" and nothing of the user but its id.
    Json toJson() const;

    QVariant userIdValue() const;
    QVariant userNameValue() const;
    QVariant userEmailValue() const;
    QVariant platformValue() const;
    QVariant xrayClientUuidValue() const;
    QVariant xrayEmailValue() const;
    QVariant lastSeenAtValue() const;
};

}  // namespace vesk
