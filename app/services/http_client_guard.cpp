/*
 * Watches one running reply through its signals and a timer, and aborts it when a limit is passed.
 * Redirects, the announced length, arriving data and the deadline each have a handler, and all of
 * them report through fail, which keeps the first reason. The owner awaits the reply, checks the
 * failure and then takes the body.
 */
#include "app/services/http_client_guard.h"

#include <utility>

#include <QNetworkReply>

#include "app/utils/print.h"

namespace vesk {
namespace {

int defaultPort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

// Enough for the reader to keep up; the rest waits in the socket, not in memory.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

ReplyGuard::ReplyGuard(QNetworkReply* reply, QUrl origin, qint64 maxBytes, int deadlineMs)
    : QObject(reply), reply_(reply), origin_(std::move(origin)), maxBytes_(maxBytes) {
    // With a bounded buffer the reply holds back further data until readAvailable has drained it.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::redirected, this, &ReplyGuard::onRedirected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::readAvailable);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this, deadlineMs] {
        const QString seconds = QString::number(deadlineMs / 1000.0);
        // Must be set before fail fills in the reason; an earlier failure keeps its own cause and
        // does not become a timeout.
        timedOut_ = failure_.isEmpty();
        fail(answered_ ? QStringLiteral("No complete answer within %1 s").arg(seconds)
                       : QStringLiteral("No answer within %1 s").arg(seconds));
    });
    // Started once and not restarted by arriving data, so redirects and slow bodies all count
    // against the same span.
    deadline_.start(deadlineMs);
}

QByteArray ReplyGuard::takeBody() {
    // Picks up what is still buffered in the finished reply; after a failure this reads nothing
    // and the result is empty.
    readAvailable();
    return std::exchange(body_, {});
}

void ReplyGuard::onRedirected(const QUrl& target) {
    // The target is compared with the first request's origin, not with the previous hop.
    if (!sameOrigin(target, origin_)) {
        fail(QStringLiteral("Refused a redirect to another origin: %1")
                 .arg(target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    // What a redirect answer carried is not part of the answer that follows.
    body_.clear();
    // Under the user-verified redirect policy the reply goes on to the target only after this
    // signal.
    Q_EMIT reply_->redirectAllowed();
}

void ReplyGuard::checkAnnouncedLength() {
    answered_ = true;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // An answer without a length passes here and is bounded by the count in readAvailable.
    if (length.isValid() && length.toLongLong() > maxBytes_)
        fail(QStringLiteral("The answer announces %1 bytes, more than the %2 allowed")
                 .arg(length.toLongLong())
                 .arg(maxBytes_));
}

void ReplyGuard::readAvailable() {
    if (!failure_.isEmpty())
        return;
    // Asks for one byte beyond the limit, so that too long can be told from exactly full: with a
    // limit of 10 and 8 bytes held it reads up to 3, and an 11th byte fails.
    body_ += reply_->read(maxBytes_ + 1 - body_.size());
    if (body_.size() > maxBytes_)
        fail(QStringLiteral("The answer is longer than the %1 bytes allowed").arg(maxBytes_));
}

void ReplyGuard::fail(const QString& reason) {
    if (!failure_.isEmpty())
        return;
    failure_ = reason;
    body_.clear();
    body_.squeeze();
    deadline_.stop();
    debugPrint(QStringLiteral("HTTP: %1 (%2)")
                   .arg(reason, reply_->request().url().toString(QUrl::RemoveUserInfo)));
    // Aborting makes the reply emit finished, which can wake the waiting code, so the reason is
    // stored and the body dropped first.
    reply_->abort();
}

}  // namespace vesk
