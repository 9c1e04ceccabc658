#include "app/services/url_opener.h"

#include <QDesktopServices>

namespace vesk {

bool UrlOpener::canOpen(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty();
}

QCoro::Task<> UrlOpener::open(QUrl url) {
    QDesktopServices::openUrl(url);
    co_return;
}

}  // namespace vesk
