/*
 * Reads single fields out of a form's value map for the form bodies, with `text` doing the lookup
 * and trimming that the other readers of texts build on.
 */
#include "app/ui/admin/form_values.h"

namespace vesk::form_values {

QString text(const QVariantMap& values, const char* key) {
    return values.value(QLatin1String(key)).toString().trimmed();
}

qint64 number(const QVariantMap& values, const char* key, qint64 fallback) {
    bool parsed = false;
    // Empty text, trailing characters as in "12a" and values beyond 64 bits all fail to parse and
    // give `fallback`.
    const qint64 value = text(values, key).toLongLong(&parsed, 10);
    return parsed ? value : fallback;
}

std::optional<QString> optionalText(const QVariantMap& values, const char* key) {
    QString value = text(values, key);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<qint64> chosenId(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // Conversion alone decides, so 0 and negative numbers pass as ids.
    const qint64 id = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

}  // namespace vesk::form_values
