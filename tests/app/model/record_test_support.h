#pragma once

#include <QByteArray>
#include <QString>

#include "app/utils/json.h"

namespace vesk::testing {

inline Json parseJson(const QByteArray& text) {
    return Json::parse(text.constData(), text.constData() + text.size());
}

// `base` with the members of `patch` written over it.
inline Json patched(const char* base, const QByteArray& patch) {
    Json object = Json::parse(base);
    object.update(parseJson(patch));
    return object;
}

inline QString compact(const Json& value) {
    return QString::fromStdString(value.dump());
}

}  // namespace vesk::testing
