#include "app/services/url_opener.h"

#include <QDesktopServices>

namespace vesk {

bool SystemUrlOpener::canOpen(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty();
}

QCoro::Task<> SystemUrlOpener::open(QUrl url) {
    QDesktopServices::openUrl(url);
    co_return;
}

}  // namespace vesk
