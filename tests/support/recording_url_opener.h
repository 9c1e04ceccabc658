#pragma once

#include <QList>
#include <QUrl>

#include "app/services/url_opener.h"

namespace vesk::testing {

// Opens nothing: keeps the addresses the client hands to the browser, for the test to check
// or to visit itself.
class RecordingUrlOpener : public UrlOpener {
public:
    RecordingUrlOpener() : UrlOpener(nullptr) {}
    bool canOpen(const QUrl&) const override { return true; }
    QCoro::Task<> open(QUrl url) override {
        opened.append(url);
        co_return;
    }
    QList<QUrl> opened;
};

}  // namespace vesk::testing
