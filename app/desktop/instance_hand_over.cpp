#include "app/desktop/instance_hand_over.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include "app/utils/file_logger.h"

namespace vesk {
namespace {

// A hand-over is a few short arguments; anything larger is not from us.
constexpr qint64 kLargestMessage = 64 * 1024;
constexpr char kReceipt = '1';

}  // namespace

InstanceHandOver::InstanceHandOver(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), server_(new QLocalServer(this)) {
    // Only the user's own programs may hand over (the runtime folder is the user's alone too).
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceHandOver::receive);
}

InstanceHandOver::~InstanceHandOver() = default;

QString InstanceHandOver::socketName(const QString& folder) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString name = QStringLiteral("vesk_vpn-%1").arg(QString::fromLatin1(digest));
#ifdef Q_OS_WIN
    return name;
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name + QStringLiteral(".sock"));
#endif
}

bool InstanceHandOver::listen() {
    const QString name = socketName(folder_);
    // Whoever holds the instance lock is the only host: a socket that is there belongs to one
    // that ended without removing it.
    QLocalServer::removeServer(name);
    if (server_->listen(name))
        return true;
    FileLogger::log(
        QStringLiteral("INSTANCE cannot listen on %1: %2").arg(name, server_->errorString()));
    return false;
}

void InstanceHandOver::receive() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kLargestMessage) {
                socket->abort();
                return;
            }
            QDataStream stream(socket);
            stream.startTransaction();
            QStringList arguments;
            stream >> arguments;
            if (!stream.commitTransaction())
                return;  // more to come
            socket->write(&kReceipt, 1);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT arrived(arguments);
        });
    }
}

bool InstanceHandOver::handOver(const QString& folder, const QStringList& arguments, int limitMs) {
    const QString name = socketName(folder);
    const QDeadlineTimer deadline(limitMs);
    QLocalSocket socket;
    // The running host may still be starting: its lock comes before its socket.
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    char receipt = 0;
    return socket.read(&receipt, 1) == 1 && receipt == kReceipt;
}

}  // namespace vesk
