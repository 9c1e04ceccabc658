#pragma once

#include <QUrl>

namespace vesk {

// The backend's origin: VESK_API_BASE_URL when set, else the address built in. Any trailing
// slash is dropped so that paths can be appended as they are.
QUrl apiBaseUrl();

}  // namespace vesk
