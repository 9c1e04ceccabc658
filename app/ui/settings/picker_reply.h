#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDir>
#include <QObject>
#include <QString>
#include <QUrl>

namespace vesk {

// How a chooser dialog in QML hands back its outcome: finish() with the chosen path, or with
// an empty text when the user cancelled.
class PickerReply : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed to a chooser dialog by the code that opens it")

public:
    using QObject::QObject;
    Q_INVOKABLE void finish(const QString& path) { Q_EMIT finished(path); }
    // A dialog that answers a file URL: the path in the system's own notation.
    Q_INVOKABLE void finishWithUrl(const QUrl& url) {
        Q_EMIT finished(QDir::toNativeSeparators(url.toLocalFile()));
    }

Q_SIGNALS:
    void finished(const QString& path);
};

}  // namespace vesk
