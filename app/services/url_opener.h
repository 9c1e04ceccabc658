#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QUrl>

#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// Opens web addresses in the user's default browser, through the desktop's handler for the
// address's scheme. Tests put a subclass of their own in its place (one that hands the address
// to a headless browser, say); such a subclass declares no Q_OBJECT of its own, so that QML
// finds it under this type.
class UrlOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible, so that QML takes the published one instead of making its own.
    explicit UrlOpener(QObject* parent) : QObject(parent) {}
    static UrlOpener* create(QQmlEngine*, QJSEngine*) { return qmlSingleton<UrlOpener>(); }

    // Whether something can open `url` at all.
    virtual bool canOpen(const QUrl& url) const;
    // Asks for `url` to be opened; raises when no program took it (no browser, no desktop).
    // Whether the browser then shows it is not known here.
    virtual QCoro::Task<> open(QUrl url);
};

}  // namespace vesk
