#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// The backend's answer whether this device may start a tunnel to a server, as the connect
// controls read it.
struct AccessStatus {
    // Only the JSON value true allows a start; absent or anything else refuses.
    bool canStart = false;
    QString reason;
    // For the user; none when the backend sent none (the view then shows its own text).
    std::optional<QString> message;

    // Raises JsonTypeError when `object` is not a JSON object.
    static AccessStatus fromJson(const Json& object);

    // The refusal is about the account's plan, so the user is led to the subscription screen.
    bool offersSubscription() const;
    // The message for QML: a text, or null when there is none.
    QVariant messageValue() const;
};

}  // namespace vesk
