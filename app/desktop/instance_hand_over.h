#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace vesk {

// One window per data folder: the host that holds the folder's instance lock listens on a local
// socket named after the folder (in the user's runtime folder on Linux, a named pipe on
// Windows); a second start hands its arguments over and ends, and the first brings its window to
// the front.
class InstanceHandOver : public QObject {
    Q_OBJECT
public:
    explicit InstanceHandOver(QString folder, QObject* parent = nullptr);
    ~InstanceHandOver() override;

    // The socket's name or path for the host of `folder`.
    static QString socketName(const QString& folder);

    // Starts listening; only the lock's holder calls it, so a socket left by a host that died
    // is removed first. False when the socket cannot be made (the reason goes to the log).
    bool listen();

    // For a second start: hands `arguments` to the host of `folder` and waits for its receipt,
    // trying again while that host is still starting. Needs a QCoreApplication. Whether the
    // running host took them within `limitMs`.
    static bool handOver(const QString& folder, const QStringList& arguments, int limitMs = 5000);

Q_SIGNALS:
    // Another start of the program handed over its arguments (without the program's name).
    void arrived(const QStringList& arguments);

private:
    void receive();

    QString folder_;
    QLocalServer* server_;
};

}  // namespace vesk
