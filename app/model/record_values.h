#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "app/utils/failure.h"

namespace vesk {

// A record handed over from QML: a value of the record's type, or null or undefined for none.
// Raises a Failure for anything else.
template <typename Record>
std::optional<Record> optionalRecord(const QVariant& value, const char* recordName) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (!value.canConvert<Record>())
        throw Failure(QStringLiteral("Expected a %1 value, got %2")
                          .arg(QLatin1String(recordName), QLatin1String(value.typeName())));
    return value.value<Record>();
}

inline std::optional<User> optionalUser(const QVariant& value) {
    return optionalRecord<User>(value, "User");
}

inline std::optional<VpnServer> optionalServer(const QVariant& value) {
    return optionalRecord<VpnServer>(value, "VpnServer");
}

}  // namespace vesk
