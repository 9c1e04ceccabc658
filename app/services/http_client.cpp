#include "app/services/http_client.h"

#include <memory>

#include <qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include "app/services/http_client_guard.h"

namespace vesk {
namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QByteArray charsetParameter(const QList<QByteArray>& contentTypeParts) {
    for (qsizetype i = 1; i < contentTypeParts.size(); ++i) {
        const QByteArray part = contentTypeParts[i].trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// JSON has no charset parameter of its own and is UTF-8 by definition; other types default to
// ISO-8859-1 as HTTP/1.1 did.
QString decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    QByteArray charset = charsetParameter(parts);
    if (charset.isEmpty())
        charset = parts.value(0).trimmed().toLower() == "application/json" ? "UTF-8" : "ISO-8859-1";

    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        const QByteArray name = charset.toLower();
        // ASCII is a subset of ISO-8859-1, which Qt knows under that name only.
        if (name != "us-ascii" && name != "ascii")
            throw Failure(QStringLiteral("Unsupported response charset: %1")
                              .arg(QString::fromLatin1(charset)));
        decoder = QStringDecoder(QStringConverter::Latin1);
    }
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw Failure(QStringLiteral("The response body is not valid %1 text")
                          .arg(QString::fromLatin1(charset)));
    return text;
}

}  // namespace

HttpClient::HttpClient(QNetworkAccessManager* network, QUrl baseUrl)
    : network_(network), baseUrl_(std::move(baseUrl)) {}

QUrl backendUrl(const QUrl& baseUrl, const QString& path) {
    QString base = baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QString path, HttpHeaders headers,
                                           std::optional<Json> body) const {
    // Everything from `this` is read before the first suspension.
    const QUrl target = backendUrl(baseUrl_, path);
    QNetworkRequest request(target);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // A backend that never answers must not hold a screen forever.
    if (network_->transferTimeout() == 0)
        request.setTransferTimeout(defaultTransferTimeoutMs);
    const int timeoutMs =
        request.transferTimeout() ? request.transferTimeout() : network_->transferTimeout();
    // Each redirect is checked before it is followed (see ReplyGuard).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);

    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (body) {
        const QByteArray data = QByteArray::fromStdString(body->dump());
        reply.reset(method == "POST" ? network_->post(request, data)
                                     : network_->sendCustomRequest(request, method, data));
    } else {
        reply.reset(method == "GET" ? network_->get(request)
                                    : network_->sendCustomRequest(request, method));
    }
    // The same span bounds the whole exchange, so a trickling answer cannot hold a poll.
    auto* guard = new ReplyGuard(reply.get(), target, maxAnswerBytes, timeoutMs);
    co_await reply.get();

    const QString what =
        QStringLiteral("%1 %2").arg(QString::fromLatin1(method), target.toString());
    if (guard->timedOut())
        throw NetworkTimeout(QStringLiteral("%1 (%2)").arg(guard->failure(), what));
    if (!guard->failure().isEmpty())
        throw NetworkError(QStringLiteral("%1 (%2)").arg(guard->failure(), what));
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        throw NetworkTimeout(
            QStringLiteral("No answer within %1 s (%2)").arg(timeoutMs / 1000.0).arg(what));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Error codes below ContentAccessDenied are connection and proxy failures; the others come
    // with an HTTP status and are answers like any other.
    if (!status.isValid() ||
        (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
        throw NetworkError(QStringLiteral("%1 (%2)").arg(reply->errorString(), what));
    }
    co_return HttpResponse{status.toInt(),
                           decodeBody(guard->takeBody(), reply->rawHeader("Content-Type"))};
}

Json decodeJson(const HttpResponse& response) {
    return parseBoundedJson(response.text.toStdString());
}

}  // namespace vesk
