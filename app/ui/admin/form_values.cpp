#include "app/ui/admin/form_values.h"

namespace vesk::form_values {

QString text(const QVariantMap& values, const char* key) {
    return values.value(QLatin1String(key)).toString().trimmed();
}

qint64 number(const QVariantMap& values, const char* key, qint64 fallback) {
    bool parsed = false;
    const qint64 value = text(values, key).toLongLong(&parsed, 10);
    return parsed ? value : fallback;
}

}  // namespace vesk::form_values
