#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/services/http_client.h"
#include "tests/support/await_task.h"
#include "tests/support/test_http_server.h"

using namespace vesk;
using testing::awaitTask;
using testing::TestHttpServer;

namespace {

// A peer that speaks just enough HTTP to misbehave: it answers with a body cut short and
// closes, or reads the request and never answers.
class BrokenPeer : public QObject {
public:
    enum class Behaviour { closeMidAnswer, neverAnswer };

    explicit BrokenPeer(Behaviour behaviour) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this, behaviour] {
            QTcpSocket* socket = server_.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, behaviour] {
                if (!socket->readAll().contains("\r\n\r\n") ||
                    behaviour == Behaviour::neverAnswer) {
                    return;
                }
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: 100\r\n\r\n{\"servers\":[");
                socket->disconnectFromHost();
            });
        });
    }

    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
    }

private:
    QTcpServer server_;
};

QUrl refusingUrl() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

}  // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheBodyInTheNamedCharset_data();
    void readsTheBodyInTheNamedCharset();
    void refusesBodiesItCannotRead_data();
    void refusesBodiesItCannotRead();
    void sendsJsonAsUtf8WithTheGivenHeaders();
    void errorStatusesAreAnswers();
    void missingAnswersRaiseNetworkErrors_data();
    void missingAnswersRaiseNetworkErrors();
};

void TestHttpClient::readsTheBodyInTheNamedCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("json without charset is UTF-8")
        << QByteArray("application/json") << QByteArray("\"Gr\xC3\xBC\xC3\x9F\"")
        << QStringLiteral("\"Grüß\"");
    QTest::newRow("json naming UTF-8") << QByteArray("application/json; charset=utf-8")
                                       << QByteArray("\"\xD0\x9F\"") << QStringLiteral("\"П\"");
    QTest::newRow("json naming ISO-8859-1")
        << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("\"Gr\xFC\xDF\"")
        << QStringLiteral("\"Grüß\"");
    QTest::newRow("quoted charset") << QByteArray("text/html; charset=\"UTF-8\"")
                                    << QByteArray("<p>\xC3\xA9</p>") << QStringLiteral("<p>é</p>");
    QTest::newRow("other type without charset is ISO-8859-1")
        << QByteArray("text/html") << QByteArray("<p>\xC3\xA9</p>")
        << QStringLiteral("<p>\u00C3\u00A9</p>");
    QTest::newRow("ASCII") << QByteArray("text/plain; charset=US-ASCII")
                           << QByteArray("Bad Gateway") << QStringLiteral("Bad Gateway");
}

void TestHttpClient::readsTheBodyInTheNamedCharset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    TestHttpServer server;
    server.on("GET", "/text",
              TestHttpServer::Reply{200, body.toStdString(), contentType.toStdString()});
    QNetworkAccessManager network;
    HttpClient client(&network, QUrl(QString::fromStdString(server.baseUrl())));

    const HttpResponse response = awaitTask(client.send("GET", QStringLiteral("/text"), {}));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.text, expected);
}

void TestHttpClient::refusesBodiesItCannotRead_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    QTest::newRow("not UTF-8") << QByteArray("application/json") << QByteArray("\"Gr\xFC\xDF\"")
                               << QStringLiteral("The response body is not valid UTF-8 text");
    QTest::newRow("unknown charset")
        << QByteArray("application/json; charset=x-klingon") << QByteArray("{}")
        << QStringLiteral("Unsupported response charset: x-klingon");
}

void TestHttpClient::refusesBodiesItCannotRead() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    TestHttpServer server;
    server.on("GET", "/text",
              TestHttpServer::Reply{200, body.toStdString(), contentType.toStdString()});
    QNetworkAccessManager network;
    HttpClient client(&network, QUrl(QString::fromStdString(server.baseUrl())));

    try {
        awaitTask(client.send("GET", QStringLiteral("/text"), {}));
        QFAIL("the body must be refused");
    } catch (const Failure& failure) {
        QCOMPARE(failure.message(), error);
    }
}

void TestHttpClient::sendsJsonAsUtf8WithTheGivenHeaders() {
    TestHttpServer server;
    server.on("PUT", "/api/admin/servers/3", TestHttpServer::Reply{200, "{}"});
    QNetworkAccessManager network;
    // A trailing slash on the base URL does not double the one of the path.
    HttpClient client(&network, QUrl(QString::fromStdString(server.baseUrl() + "/")));

    const HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                              {QStringLiteral("X-Authorization"), QStringLiteral("Bearer t")}};
    awaitTask(client.send("PUT", QStringLiteral("/api/admin/servers/3"), headers,
                          Json{{"name", "Zürich"}}));

    const auto requests = server.requests();
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].method, "PUT");
    QCOMPARE(requests[0].path, "/api/admin/servers/3");
    QCOMPARE(requests[0].header("Content-Type"), "application/json");
    QCOMPARE(requests[0].header("X-Authorization"), "Bearer t");
    QCOMPARE(requests[0].body, "{\"name\":\"Z\xC3\xBCrich\"}");
}

void TestHttpClient::errorStatusesAreAnswers() {
    TestHttpServer server;
    server.on("DELETE", "/gone", TestHttpServer::Reply{410, "<h1>Gone</h1>", "text/html"});
    QNetworkAccessManager network;
    HttpClient client(&network, QUrl(QString::fromStdString(server.baseUrl())));

    const HttpResponse response = awaitTask(client.send("DELETE", QStringLiteral("/gone"), {}));
    QCOMPARE(response.status, 410);
    QCOMPARE(response.text, QStringLiteral("<h1>Gone</h1>"));
    QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, decodeJson(response));
}

void TestHttpClient::missingAnswersRaiseNetworkErrors_data() {
    QTest::addColumn<int>("peer");
    QTest::addColumn<QString>("messageStart");

    QTest::newRow("connection refused") << -1 << QStringLiteral("Connection refused");
    QTest::newRow("closed mid-answer") << int(BrokenPeer::Behaviour::closeMidAnswer) << QString();
    QTest::newRow("no answer within the transfer timeout")
        << int(BrokenPeer::Behaviour::neverAnswer) << QStringLiteral("No answer within 0.2 s");
}

void TestHttpClient::missingAnswersRaiseNetworkErrors() {
    QFETCH(int, peer);
    QFETCH(QString, messageStart);

    std::unique_ptr<BrokenPeer> brokenPeer;
    QUrl url = refusingUrl();
    if (peer >= 0) {
        brokenPeer = std::make_unique<BrokenPeer>(BrokenPeer::Behaviour(peer));
        url = brokenPeer->url();
    }
    QNetworkAccessManager network;
    network.setTransferTimeout(200);
    HttpClient client(&network, url);

    try {
        awaitTask(client.send("GET", QStringLiteral("/api/vpn/servers"), {}));
        QFAIL("a missing answer must raise");
    } catch (const NetworkError& error) {
        QVERIFY2(error.message().startsWith(messageStart), qPrintable(error.message()));
        QVERIFY2(error.message().endsWith(
                     QStringLiteral("(GET %1/api/vpn/servers)").arg(url.toString())),
                 qPrintable(error.message()));
        QVERIFY(error.toString().startsWith(QStringLiteral("NetworkError: ")));
    }
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
