#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QUrl>

namespace vesk {

// Opens web addresses in the user's default browser. The product uses the system's; tests give
// one of their own (one that hands the address to a headless browser, say).
class UrlOpener : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether something can open `url` at all.
    virtual bool canOpen(const QUrl& url) const = 0;
    // Asks for `url` to be opened; whether the browser shows it is not known here.
    virtual QCoro::Task<> open(QUrl url) = 0;
};

// The desktop's own handler for the address's scheme.
class SystemUrlOpener : public UrlOpener {
    Q_OBJECT

public:
    using UrlOpener::UrlOpener;

    bool canOpen(const QUrl& url) const override;
    QCoro::Task<> open(QUrl url) override;
};

}  // namespace vesk
