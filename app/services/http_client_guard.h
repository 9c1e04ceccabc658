#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace vesk {

// Keeps one backend reply within bounds: redirects are followed only within the origin the
// request went to (so neither the bearer token nor the body reaches another host), the body is
// read as it arrives up to a byte limit, and the whole exchange has a deadline. Past any of
// these the reply is aborted and `failure` says why. Lives as long as the reply (its child).
class ReplyGuard : public QObject {
public:
    ReplyGuard(QNetworkReply* reply, QUrl origin, qint64 maxBytes, int deadlineMs);

    // Empty while the reply stays within bounds.
    const QString& failure() const { return failure_; }
    // The failure is the deadline's: the exchange did not end in time.
    bool timedOut() const { return timedOut_; }
    // The body read so far, with what was still buffered once the reply has finished.
    QByteArray takeBody();

private:
    void onRedirected(const QUrl& target);
    void checkAnnouncedLength();
    void readAvailable();
    void fail(const QString& reason);

    QNetworkReply* reply_;
    QUrl origin_;
    qint64 maxBytes_;
    QTimer deadline_;
    QByteArray body_;
    QString failure_;
    bool answered_ = false;  // the answer's head has come
    bool timedOut_ = false;
};

// Scheme, host and port (the scheme's default when none is given) are the same.
bool sameOrigin(const QUrl& a, const QUrl& b);

}  // namespace vesk
