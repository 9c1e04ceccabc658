#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace vesk::testing {

// A peer on 127.0.0.1 that speaks just enough HTTP to misbehave. Each request it reads is
// answered the same way; it counts them.
class HostileHttpPeer : public QObject {
public:
    enum class Behaviour {
        closeMidAnswer,      // announces 100 bytes, sends a few and closes
        neverAnswer,         // reads the request and keeps silent
        announceHugeLength,  // announces 3 GiB and sends as fast as the client reads
        endlessBody,         // no length, and a body that never ends
        trickle,             // announces 100 bytes and sends one every 50 ms
    };

    explicit HostileHttpPeer(Behaviour behaviour);

    QUrl url() const;
    int requestCount() const { return requests_; }

private:
    void answer(QTcpSocket* socket);

    Behaviour behaviour_;
    QTcpServer server_;
    int requests_ = 0;
};

}  // namespace vesk::testing
