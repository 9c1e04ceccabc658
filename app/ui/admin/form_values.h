#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vesk::form_values {

// A form's values as its view edits them: texts keyed by the body's JSON keys.

// The field's text trimmed ("" when absent).
QString text(const QVariantMap& values, const char* key);
// The field read as a decimal integer, blanks around it allowed; `fallback` when it is none.
qint64 number(const QVariantMap& values, const char* key, qint64 fallback);
// A text field's value trimmed, or none when that leaves nothing.
std::optional<QString> optionalText(const QVariantMap& values, const char* key);

// A choice of a record id: an id, or none for null, undefined or anything that is no number.
std::optional<qint64> chosenId(const QVariant& value);

}  // namespace vesk::form_values
