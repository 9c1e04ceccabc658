/*
 * Runs HttpClient against servers inside the test process and checks what a caller gets back:
 * decoded text with a status, or a raised error. Each test builds its client on a fresh
 * QNetworkAccessManager, runs the coroutine from send() through awaitTask, and then looks at the
 * response or the exception. Where the outgoing request matters, the test also reads the server's
 * log of received requests. Slots ending in _data fill a table, and the slot of the same name runs
 * once per row. The tests of missing answers use peers that misbehave on purpose and also measure
 * how far the process's memory grows.
 */
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/services/http_client.h"
#include "tests/support/await_task.h"
#include "tests/support/hostile_http_peer.h"
#include "tests/support/test_http_server.h"

using namespace vesk;
using testing::awaitTask;
using testing::HostileHttpPeer;
using testing::TestHttpServer;

namespace {

// Gets a port that nothing listens on by letting the system pick a free one and then giving it up.
// The port is read before close(), because a closed QTcpServer reports port 0.
QUrl refusingUrl() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// The process's peak resident size in KiB since the last resetPeakMemory().
qint64 peakMemoryKiB() {
    // The kernel reports the peak in a line such as "VmHWM:    12345 kB". Dropping the six
    // characters of the label, trimming, and taking the part before the space leaves 12345.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    // Reached when no line has the label, which includes a status file that could not be opened.
    // Two such readings differ by 0, so the caller then sees no growth.
    return -1;
}

// Writing 5 to clear_refs makes Linux set the peak back to the current resident size. Without
// this, the peak of an earlier row would hide growth in a later one. Where the file cannot be
// opened, the old peak stays.
void resetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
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
    void redirectsStayWithinTheOrigin_data();
    void redirectsStayWithinTheOrigin();
};

// The same bytes can be valid in several charsets, so each row fixes the header, the raw bytes and
// the one text they must give.
void TestHttpClient::readsTheBodyInTheNamedCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("json without charset is UTF-8")
        << QByteArray("application/json") << QByteArray("\"Gr\xC3\xBC\xC3\x9F\"")
        << QStringLiteral("\"Grüß\"");
    QTest::newRow("json naming UTF-8") << QByteArray("application/json; charset=utf-8")
                                       << QByteArray("\"\xD0\x9F\"") << QStringLiteral("\"П\"");
    // FC and DF are ü and ß in ISO-8859-1 but not valid UTF-8, so this row passes only if the
    // named charset wins over the JSON default.
    QTest::newRow("json naming ISO-8859-1")
        << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("\"Gr\xFC\xDF\"")
        << QStringLiteral("\"Grüß\"");
    // The quotes belong to the header syntax and must be taken off before the charset is looked
    // up.
    QTest::newRow("quoted charset") << QByteArray("text/html; charset=\"UTF-8\"")
                                    << QByteArray("<p>\xC3\xA9</p>") << QStringLiteral("<p>é</p>");
    // Here C3 A9 must become two characters, U+00C3 and U+00A9. The row above decodes the same two
    // bytes as one é, because its header names UTF-8.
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
    // The client works through a pointer to the network manager, so the manager is declared first
    // and destroyed last.
    HttpClient client(&network, QUrl(QString::fromStdString(server.baseUrl())));

    const HttpResponse response = awaitTask(client.send("GET", QStringLiteral("/text"), {}));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.text, expected);
}

void TestHttpClient::refusesBodiesItCannotRead_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    // The body is the one of the ISO-8859-1 row above, now without a charset. JSON then counts as
    // UTF-8, in which the byte FC cannot occur, and the client must raise instead of putting in
    // replacement characters.
    QTest::newRow("not UTF-8") << QByteArray("application/json") << QByteArray("\"Gr\xFC\xDF\"")
                               << QStringLiteral("The response body is not valid UTF-8 text");
    // The body is plain ASCII, so only the charset's name can be the reason for the refusal.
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
        // The result is dropped: the failure has to come out of the awaited send() itself, not
        // from a later look at the text.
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

    // The server's own log is checked, so the assertions cover what went over the wire and not
    // what the client meant to send.
    const auto requests = server.requests();
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].method, "PUT");
    QCOMPARE(requests[0].path, "/api/admin/servers/3");
    QCOMPARE(requests[0].header("Content-Type"), "application/json");
    QCOMPARE(requests[0].header("X-Authorization"), "Bearer t");
    QCOMPARE(requests[0].body, "{\"name\":\"Z\xC3\xBCrich\"}");
}

// A 410 is still an answer: send() returns it with its status and body and does not throw. Only
// decodeJson() looks at the body as JSON, so an HTML error page raises a parse error there and not
// earlier.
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

    // -1 stands for no peer at all. The other rows carry a HostileHttpPeer behaviour cast to int,
    // so the test can tell them apart by sign.
    QTest::newRow("connection refused") << -1 << QStringLiteral("Connection refused");
    QTest::newRow("closed mid-answer")
        << int(HostileHttpPeer::Behaviour::closeMidAnswer) << QString();
    QTest::newRow("no answer within the transfer timeout")
        << int(HostileHttpPeer::Behaviour::neverAnswer) << QStringLiteral("No answer within 0.2 s");
    // 3221225472 is 3 GiB and 4194304 is 4 MiB. The announced length alone is enough for the
    // refusal, before such a body has arrived.
    QTest::newRow("3 GiB announced")
        << int(HostileHttpPeer::Behaviour::announceHugeLength)
        << QStringLiteral("The answer announces 3221225472 bytes, more than the 4194304 allowed");
    // Nothing is announced in a way that gives the size away, so the client has to count the bytes
    // as they come and stop past the limit.
    QTest::newRow("a body without end")
        << int(HostileHttpPeer::Behaviour::endlessBody)
        << QStringLiteral("The answer is longer than the 4194304 bytes allowed");
    // Some data keeps arriving here, so a timeout that starts again with each byte would not end
    // the request. The wording "No complete answer" sets this case apart from a peer that stays
    // silent.
    QTest::newRow("a trickling body") << int(HostileHttpPeer::Behaviour::trickle)
                                      << QStringLiteral("No complete answer within 0.2 s");
}

void TestHttpClient::missingAnswersRaiseNetworkErrors() {
    QFETCH(int, peer);
    QFETCH(QString, messageStart);

    // Declared outside the branch so that the peer lives until the request has ended.
    std::unique_ptr<HostileHttpPeer> hostilePeer;
    QUrl url = refusingUrl();
    if (peer >= 0) {
        hostilePeer = std::make_unique<HostileHttpPeer>(HostileHttpPeer::Behaviour(peer));
        url = hostilePeer->url();
    }
    QNetworkAccessManager network;
    // 200 ms keeps the rows short, and it is the 0.2 s that the expected messages name.
    network.setTransferTimeout(200);
    HttpClient client(&network, url);

    // The reset comes straight before the first reading, and both come before the request, so the
    // difference covers this request alone.
    resetPeakMemory();
    const qint64 peakBefore = peakMemoryKiB();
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
    // Far below what the peers offer: the client keeps no more than its limit.
    const qint64 grownKiB = peakMemoryKiB() - peakBefore;
    // The readings are in KiB, so the bound is 65536 KiB, or 64 MiB. That leaves ample room above
    // the 4 MiB limit for buffers and other noise, yet a client that stored the 3 GiB body would
    // break it.
    QVERIFY2(grownKiB < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grownKiB)));
}

// Rows: the redirect's status, where it points (`target`, with PORT for the other server's
// port), the method sent, and whether the client follows it and with which method.
void TestHttpClient::redirectsStayWithinTheOrigin_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("methodAtTarget");

    // A row without a method at the target means that the client must not follow the redirect.
    const QByteArray refused;
    QTest::newRow("302 to another port")
        << 302 << "http://127.0.0.1:OTHER/collect" << QByteArray("POST") << refused;
    QTest::newRow("307 to another port")
        << 307 << "http://127.0.0.1:OTHER/collect" << QByteArray("POST") << refused;
    QTest::newRow("308 to another port")
        << 308 << "http://127.0.0.1:OTHER/collect" << QByteArray("PUT") << refused;
    QTest::newRow("307 to another host name")
        << 307 << "http://localhost:SAME/moved" << QByteArray("POST") << refused;
    QTest::newRow("301 to another scheme")
        << 301 << "https://127.0.0.1:SAME/moved" << QByteArray("GET") << refused;
    QTest::newRow("same origin 307 keeps the method")
        << 307 << "/moved" << QByteArray("POST") << QByteArray("POST");
    // An absolute address is fine as long as scheme, host and port match those of the base URL.
    QTest::newRow("same origin 308 keeps the method")
        << 308 << "http://127.0.0.1:SAME/moved" << QByteArray("PUT") << QByteArray("PUT");
    // A 302 after a POST is followed with GET, while 307 and 308 above must repeat the method.
    QTest::newRow("same origin 302 turns into GET")
        << 302 << "/moved" << QByteArray("POST") << QByteArray("GET");
}

void TestHttpClient::redirectsStayWithinTheOrigin() {
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, methodAtTarget);

    TestHttpServer origin;
    TestHttpServer other;
    target.replace(QStringLiteral("OTHER"), QString::number(other.port()))
        .replace(QStringLiteral("SAME"), QString::number(origin.port()));
    origin.on(
        method.toStdString(), "/api/device/usage",
        TestHttpServer::Reply{status, "", "text/plain", {}, {{"Location", target.toStdString()}}});
    // Both targets answer to all three methods, so a wrong method or a wrongly followed redirect
    // shows up in the request logs instead of ending in a missing route.
    for (const char* answering : {"GET", "POST", "PUT"}) {
        origin.on(answering, "/moved", TestHttpServer::Reply{200, R"({"moved":true})"});
        other.on(answering, "/collect", TestHttpServer::Reply{200, R"({"stolen":true})"});
    }
    QNetworkAccessManager network;
    HttpClient client(&network, QUrl(QString::fromStdString(origin.baseUrl())));
    const HttpHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer secret")}};
    const Json body{{"device_uid", "d-1"}};

    if (methodAtTarget.isEmpty()) {
        try {
            awaitTask(client.send(method, QStringLiteral("/api/device/usage"), headers, body));
            QFAIL("a redirect to another origin must fail");
        } catch (const NetworkError& error) {
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Refused a redirect to another origin: ")),
                     qPrintable(error.message()));
        }
        // The rows that point back at the first server's port never involve the other one. For
        // them the count of one request is the proof that /moved was not asked for.
        QVERIFY(other.requests().empty());
        QCOMPARE(origin.requests().size(), 1u);
        return;
    }

    const HttpResponse response =
        awaitTask(client.send(method, QStringLiteral("/api/device/usage"), headers, body));
    QCOMPARE(response.text, QStringLiteral(R"({"moved":true})"));
    const auto moved = origin.requestsTo("/moved");
    QCOMPARE(moved.size(), 1u);
    QCOMPARE(moved[0].method, methodAtTarget.toStdString());
    // Within the origin the credentials go along to the new address.
    QCOMPARE(moved[0].header("Authorization"), "Bearer secret");
    // A redirect turned into GET drops the body. A repeated POST or PUT must send it again in
    // full.
    QCOMPARE(moved[0].body, methodAtTarget == "GET" ? "" : body.dump());
}

// Supplies main() with a QCoreApplication and no GUI. The .moc file is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
