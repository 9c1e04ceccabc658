#pragma once

#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A JSON value as QML sees it: objects as QVariantMap, arrays as QVariantList, integers as
// qint64 (unsigned ones beyond its range as quint64), reals as double, null as a null
// QVariant of type std::nullptr_t.
QVariant jsonToVariant(const Json& value);

}  // namespace vesk
