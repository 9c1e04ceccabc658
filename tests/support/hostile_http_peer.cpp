/*
 * Acts as an HTTP server that misbehaves in one chosen way, for testing how a client copes. For
 * each connection it gathers input up to the blank line that ends the request headers, counts the
 * request and answers as behaviour_ says. Everything runs through Qt signals, so the owning thread
 * needs a running event loop.
 */
#include "tests/support/hostile_http_peer.h"

#include <QTcpSocket>
#include <QTimer>

namespace vesk::testing {
namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// Writes chunks while the client takes them, so the peer's own memory stays small.
void stream(QTcpSocket* socket) {
    const QByteArray chunk(kChunkBytes, 'x');
    auto writeMore = [socket, chunk] {
        // Tops up while fewer than 4 * 64 KiB = 256 KiB are queued; bytesWritten calls it again as
        // data leaves, so the body has no end.
        while (socket->bytesToWrite() < 4 * kChunkBytes &&
               socket->state() == QAbstractSocket::ConnectedState)
            socket->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
    writeMore();
}

}  // namespace

HostileHttpPeer::HostileHttpPeer(Behaviour behaviour) : behaviour_(behaviour) {
    // No port is given, so the system picks a free one, which url() reports.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = server_.nextPendingConnection();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            // Keeps it to one answer per connection. Searching all the input so far also finds a
            // blank line split over two reads.
            const bool wasWhole = received->contains("\r\n\r\n");
            *received += socket->readAll();
            if (!wasWhole && received->contains("\r\n\r\n")) {
                ++requests_;
                answer(socket);
            }
        });
    });
}

QUrl HostileHttpPeer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void HostileHttpPeer::answer(QTcpSocket* socket) {
    switch (behaviour_) {
        case Behaviour::closeMidAnswer:
            // Announces 100 bytes but sends 12; disconnectFromHost() still sends what is queued
            // before closing.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 100\r\n\r\n{\"servers\":[");
            socket->disconnectFromHost();
            return;
        case Behaviour::neverAnswer:
            return;
        case Behaviour::announceHugeLength:
            // 3221225472 bytes are 3 GiB, more than a signed 32-bit length can hold.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 3221225472\r\n\r\n");
            stream(socket);
            return;
        case Behaviour::endlessBody:
            // Without a Content-Length the body lasts until the connection closes.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            stream(socket);
            return;
        case Behaviour::trickle: {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 100\r\n\r\n");
            // One byte every 50 ms takes 5 seconds for the 100 announced, with no long silence
            // between. The timer belongs to the socket and ends with it.
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip->start(50);
            return;
        }
    }
}

}  // namespace vesk::testing
