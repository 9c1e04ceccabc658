/*
 * Hands an address to the desktop's registered handler and turns a refusal into a Failure that
 * names the address.
 */
#include "app/services/url_opener.h"

#include <QDesktopServices>

#include "app/utils/failure.h"

namespace vesk {

bool UrlOpener::canOpen(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty();
}

QCoro::Task<> UrlOpener::open(QUrl url) {
    if (!QDesktopServices::openUrl(url))
        throw Failure(QStringLiteral("No program opened %1").arg(url.toString()));
    co_return;
}

}  // namespace vesk
