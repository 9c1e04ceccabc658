#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>

#include "app/model/user.h"
#include "app/utils/json.h"

namespace vesk {

// The answer of a sign-in or sign-up. Only the account is kept; the tokens are read from the
// decoded answer by the session code.
struct AuthResponse {
    Q_GADGET
    QML_VALUE_TYPE(authResponse)
    Q_PROPERTY(vesk::User user MEMBER user CONSTANT)

public:
    User user;

    // Raises JsonTypeError when "accessToken" is not a string (missing included), "user" is
    // not an object, or the account itself does not read.
    static AuthResponse fromJson(const Json& object);
};

}  // namespace vesk
