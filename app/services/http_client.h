#pragma once

#include <optional>

#include <qcorotask.h>
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include "app/utils/failure.h"
#include "app/utils/json.h"

class QNetworkAccessManager;

namespace vesk {

// Header name to value. Every header set is a value of its own: extending one leaves the
// others as they were.
using HttpHeaders = QMap<QString, QString>;

// One answer of the backend, whatever its status.
struct HttpResponse {
    int status = 0;
    // The body read in the charset the response names ("application/json" without one is
    // UTF-8, anything else without one ISO-8859-1).
    QString text;
};

// The request got no complete answer: no connection, a name that does not resolve, a TLS
// failure, a connection closed mid-answer, no answer within the transfer timeout, an answer
// longer or slower than the client allows, or a redirect to another origin.
class NetworkError : public Failure {
public:
    using Failure::Failure;
    QString toString() const override { return QStringLiteral("NetworkError: ") + message(); }
};

// The backend took the connection but gave no complete answer within the transfer timeout.
class NetworkTimeout : public NetworkError {
public:
    using NetworkError::NetworkError;
};

// Sends JSON requests to the backend: the base URL followed by a path, with the given headers
// and an optional JSON body encoded as UTF-8. Certificate checks stay on; HTTP error statuses
// are answers, not failures. Redirects are followed within the backend's origin only (a 307 or
// 308 keeps the method and body, others turn into a GET), never to another one.
class HttpClient {
public:
    // Applies when the network access manager sets no transfer timeout of its own. The same
    // span bounds each request as a whole, however steadily its answer trickles in.
    static constexpr int defaultTransferTimeoutMs = 30'000;
    // Far above the largest real answer; memory stays bounded whatever the backend sends.
    static constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;
    static constexpr int maxRedirects = 5;

    HttpClient(QNetworkAccessManager* network, QUrl baseUrl);

    // Raises NetworkError when no complete answer arrives, and a Failure when the body is not
    // valid text in its charset. The client may be destroyed while the request runs.
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, HttpHeaders headers,
                                   std::optional<Json> body = std::nullopt) const;

private:
    QNetworkAccessManager* network_;
    QUrl baseUrl_;
};

// The base URL (scheme and host) followed by `path`.
QUrl backendUrl(const QUrl& baseUrl, const QString& path);

// The response text decoded as JSON; raises the decoder's own error when it is not JSON.
Json decodeJson(const HttpResponse& response);

}  // namespace vesk
