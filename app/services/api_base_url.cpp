/*
 * Picks the backend address from the environment or the build and strips every trailing slash:
 * "host//" becomes "host".
 */
#include "app/services/api_base_url.h"

#include <QString>

namespace vesk {

QUrl apiBaseUrl() {
    QString value =
        qEnvironmentVariable("VESK_API_BASE_URL", QStringLiteral(VESK_DEFAULT_API_BASE_URL));
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return QUrl(value);
}

}  // namespace vesk
