#pragma once

#include <QString>
#include <QVariantMap>

namespace vesk::form_values {

// A form's values as its view edits them: texts keyed by the body's JSON keys.

// The field's text trimmed ("" when absent).
QString text(const QVariantMap& values, const char* key);
// The field read as a decimal integer, blanks around it allowed; `fallback` when it is none.
qint64 number(const QVariantMap& values, const char* key, qint64 fallback);

}  // namespace vesk::form_values
