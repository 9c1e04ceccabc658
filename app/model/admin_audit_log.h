#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// One entry of the backend's audit log. Read strictly: a member of the wrong JSON type fails
// the whole read.
struct AdminAuditLog {
    Q_GADGET
    QML_VALUE_TYPE(adminAuditLog)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QVariant action READ actionValue)
    Q_PROPERTY(QVariant auditableType READ auditableTypeValue)
    Q_PROPERTY(QVariant auditableId READ auditableIdValue)
    Q_PROPERTY(QVariant userId READ userIdValue)
    Q_PROPERTY(QVariant ipAddress READ ipAddressValue)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant oldValues READ oldValuesValue)
    Q_PROPERTY(QVariant newValues READ newValuesValue)

public:
    qint64 id = 0;
    std::optional<QString> action;
    std::optional<QString> auditableType;
    // Kept as the backend sent them, whatever their JSON type.
    Json auditableId;
    Json userId;
    std::optional<QString> ipAddress;
    std::optional<QString> createdAt;
    // JSON objects only; any other value reads as none.
    std::optional<Json> oldValues;
    std::optional<Json> newValues;

    // Raises JsonTypeError when "id" is missing or a member has the wrong JSON type.
    static AdminAuditLog fromJson(const Json& object);

    QVariant actionValue() const;
    QVariant auditableTypeValue() const;
    QVariant auditableIdValue() const;
    QVariant userIdValue() const;
    QVariant ipAddressValue() const;
    QVariant createdAtValue() const;
    QVariant oldValuesValue() const;
    QVariant newValuesValue() const;
};

}  // namespace vesk
