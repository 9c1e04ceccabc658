#pragma once

#include <optional>

#include <QVariantMap>

#include "app/model/admin_device.h"
#include "app/utils/json.h"

namespace vesk {

// The device form's values as its view edits them: seven texts keyed by the device body's JSON
// keys, "user_id" (the chosen user's id or null) and "user_text" (what that user is shown as).
namespace device_form {

// The values of `device`, or those of a new device: empty texts, "0" in the two numbers and the
// platform "android". An existing device without a platform shows an empty platform, so that
// saving it keeps it without one.
QVariantMap initialValues(const std::optional<AdminDevice>& device);

// The device body in the backend's key order: the device UID and the platform trimmed (an empty
// UID stays an empty text); the Xray client, the Xray e-mail and the last-seen time trimmed or
// null when empty; the two numbers read as decimal integers (blanks around them allowed) or 0.
Json body(const QVariantMap& values);

}  // namespace device_form
}  // namespace vesk
