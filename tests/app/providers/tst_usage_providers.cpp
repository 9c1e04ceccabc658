/*
 * Drives three loading providers (device usage, usage totals and subscription history) against a
 * local HTTP server and checks the figures, errors and loading flags they end with. The tests of
 * single answers share one path: a first good answer fills the provider with known values, a
 * second answer from the data row is loaded over it, and the result shows whether the old values
 * were replaced or kept. Other tests cover overlapping loads, session counting and timed refresh.
 * The tests that load make their own Fixture first, because the provider is built from its
 * environment.
 */
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "app/providers/device_usage_provider.h"
#include "app/providers/subscription_history_provider.h"
#include "app/providers/user_usage_provider.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/hostile_http_peer.h"

using namespace vesk;
using testing::awaitTask;
using testing::TestHttpServer;

namespace {

constexpr auto kDeviceUsagePath = "/api/device/usage";
constexpr auto kUsageTotalPath = "/api/user/usage-total";
constexpr auto kHistoryPath = "/api/account/subscription-history";

// A backend on 127.0.0.1 with real stores; the device identifier is already known.
struct Fixture {
    testing::BackendFixture backend;

    // The identifier must be stored before a device usage load, which sends it in the request
    // body.
    Fixture() { backend.preferences.setString("device_uid", "device-1"); }

    // Tests call this twice for one path and count on the later reply taking over for the requests
    // that follow.
    void answer(const char* method, const char* path, int status, const QString& body) {
        backend.server.on(method, path, TestHttpServer::Reply{status, body.toStdString()});
    }

    // Answers the bodies in turn, the last one from then on.
    void answerInTurn(const char* method, const char* path, QStringList bodies) {
        // The counter is shared because the handler outlives this call and may be copied; all
        // copies must advance the same count.
        auto served = std::make_shared<std::atomic<int>>(0);
        backend.server.on(method, path, [bodies, served](const TestHttpServer::Request&) {
            // With four bodies, requests one to four get index 0 to 3, and a fifth gets min(4, 3)
            // = 3 again. The list must not be empty, or the index would be -1.
            const int index = std::min<int>(served->fetch_add(1), int(bodies.size()) - 1);
            return TestHttpServer::Reply{200, bodies[index].toStdString()};
        });
    }

    // The cast lets QCOMPARE set the count against a plain int.
    int requestsTo(const char* path) const { return int(backend.server.requestsTo(path).size()); }
};

// Turns "no error" into an empty string, so that a data row can expect success with QString().
QString errorOf(const LoadingProvider& provider) {
    return provider.error().value_or(QString());
}

}  // namespace

// QtTest pairs each slot with the one of the same name ending in _data and runs it once per row; a
// row's columns must have the types that QFETCH asks for.
class TestUsageProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatBytes_data();
    void formatBytes();

    void deviceUsageAnswers_data();
    void deviceUsageAnswers();
    void deviceUsageWithoutDeviceIdentifierSendsNothing();
    void userUsageAnswers_data();
    void userUsageAnswers();
    void historyAnswers_data();
    void historyAnswers();

    void loadWhileLoadingSendsNoSecondRequest_data();
    void loadWhileLoadingSendsNoSecondRequest();

    void sessionFiguresCountFromTheStart();
    void autoRefreshLoadsAtOnceAndKeepsGoing_data();
    void autoRefreshLoadsAtOnceAndKeepsGoing();
    void aTricklingAnswerDoesNotHoldUpTheNextPoll();
};

void TestUsageProviders::formatBytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    // The unit follows from the byte count, not from the rounded figure: 1048575 is below 1048576,
    // so it stays in KB, and 1023.999 rounds up to 1024.00.
    QTest::newRow("just under 1 MB") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
    QTest::newRow("1073741824") << qint64(1073741824) << "1.00 GB";
    // 2.5 GB plus 10,000,000 bytes is about 2.5093 GB. Rounding gives 2.51, where cutting off
    // would give 2.50.
    QTest::newRow("rounded to nearest") << qint64(1073741824LL * 5 / 2 + 10'000'000) << "2.51 GB";
    // GB is the largest unit: 2^41 / 2^30 = 2048.
    QTest::newRow("beyond a terabyte stays in GB") << qint64(1LL << 41) << "2048.00 GB";
}

void TestUsageProviders::formatBytes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DeviceUsageProvider::formatBytes(bytes), text);
}

void TestUsageProviders::deviceUsageAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<qint64>("download");
    QTest::addColumn<qint64>("upload");
    QTest::addColumn<QString>("error");

    // Figures before the load: 7 and 8.
    QTest::newRow("fraction dropped") << 200 << R"({"download_bytes":1500.7,"upload_bytes":20})"
                                      << qint64(1500) << qint64(20) << QString();
    // A missing field counts as 0 and overwrites the earlier 8; it does not mean "unchanged".
    QTest::newRow("upload absent")
        << 200 << R"({"download_bytes":5})" << qint64(5) << qint64(0) << QString();
    QTest::newRow("both null") << 200 << R"({"download_bytes":null,"upload_bytes":null})"
                               << qint64(0) << qint64(0) << QString();
    // 5,000,000,000 is above 2^32, so a detour through a 32-bit integer would leave 705,032,704.
    QTest::newRow("beyond 32 bits") << 200 << R"({"download_bytes":5000000000,"upload_bytes":1})"
                                    << qint64(5'000'000'000) << qint64(1) << QString();
    // The upload figure 3 is valid, yet the old 8 stays: one bad field rejects the whole answer,
    // so the two figures never come from different answers.
    QTest::newRow("text where a number belongs")
        << 200 << R"({"download_bytes":"12","upload_bytes":3})" << qint64(7) << qint64(8)
        << R"(Exception: device usage: "download_bytes" must be a number of bytes, but got "12")";
    // 1e30 is far above the qint64 limit of about 9.2e18. Converting such a double is undefined in
    // C++, so the range has to be checked before the conversion.
    QTest::newRow("number beyond 64 bits")
        << 200 << R"({"download_bytes":1e30,"upload_bytes":3})" << qint64(7) << qint64(8)
        << R"(Exception: device usage: "download_bytes" must be a number of bytes, but got 1e+30)";
    QTest::newRow("not an object") << 200 << "[1,2]" << qint64(7) << qint64(8)
                                   << "Exception: device usage must be a JSON object";
    // The body of a refused answer becomes part of the error text.
    QTest::newRow("refused") << 500 << R"({"message":"down"})" << qint64(7) << qint64(8)
                             << R"(Exception: Failed to fetch device usage: {"message":"down"})";
}

void TestUsageProviders::deviceUsageAnswers() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(qint64, download);
    QFETCH(qint64, upload);
    QFETCH(QString, error);

    Fixture f;
    DeviceUsageProvider usage(f.backend.environment());
    f.answer("POST", kDeviceUsagePath, 200, R"({"download_bytes":7,"upload_bytes":8})");
    // Leaves 7 and 8 in the provider, so a failed second load can be told from one that resets the
    // figures to 0.
    awaitTask(usage.loadUsage());
    f.answer("POST", kDeviceUsagePath, status, body);
    // Attached after the first load, whose own two signals would otherwise be counted.
    QSignalSpy changed(&usage, &DeviceUsageProvider::changed);

    awaitTask(usage.loadUsage());

    QCOMPARE(usage.downloadBytes(), download);
    QCOMPARE(usage.uploadBytes(), upload);
    QCOMPARE(errorOf(usage), error);
    QVERIFY(!usage.isLoading());
    QCOMPARE(changed.size(), 2);  // the start and the end of the load
    // Both loads are on record here; the last entry belongs to the load under test.
    const auto sent = f.backend.server.requestsTo(kDeviceUsagePath);
    QCOMPARE(testing::bodyOf(sent.back()).dump(), R"({"device_uid":"device-1"})");
}

void TestUsageProviders::deviceUsageWithoutDeviceIdentifierSendsNothing() {
    Fixture f;
    // Takes back what the Fixture constructor stored, so the provider has to look for an
    // identifier elsewhere and fails. The error must end the load before a request goes out.
    f.backend.preferences.remove("device_uid");
    DeviceUsageProvider usage(f.backend.environment());

    awaitTask(usage.loadUsage());

    QCOMPARE(errorOf(usage),
             QStringLiteral("MissingPluginException(No implementation found for method "
                            "getWindowsDeviceId on channel device_identity)"));
    QCOMPARE(f.requestsTo(kDeviceUsagePath), 0);
}

void TestUsageProviders::userUsageAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<qint64>>("figures");
    QTest::addColumn<QString>("error");

    // Figures before the load: 7, 8 and 2.
    const QList<qint64> before{7, 8, 2};
    QTest::newRow("integers") << 200
                              << R"({"download_bytes":10,"upload_bytes":20,"devices_count":3})"
                              << QList<qint64>{10, 20, 3} << QString();
    // download_bytes and devices_count are absent and upload_bytes is null; all three replace the
    // earlier 7, 8 and 2 with 0.
    QTest::newRow("absent and null count as 0")
        << 200 << R"({"upload_bytes":null})" << QList<qint64>{0, 0, 0} << QString();
    // Stricter than device usage, which accepts the same 1500.7 and cuts it to 1500.
    QTest::newRow("a fraction is refused")
        << 200 << R"({"download_bytes":1500.7,"upload_bytes":20,"devices_count":3})" << before
        << R"(Exception: usage total: "download_bytes" must be an integer, but got a real number)";
    // The first two fields are valid, but 7 and 8 stay because the third one fails.
    QTest::newRow("text where a number belongs")
        << 200 << R"({"download_bytes":1,"upload_bytes":2,"devices_count":"3"})" << before
        << R"(Exception: usage total: "devices_count" must be an integer, but got a string)";
    QTest::newRow("refused") << 503 << "busy" << before
                             << "Exception: Failed to fetch user usage total: busy";
}

void TestUsageProviders::userUsageAnswers() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QList<qint64>, figures);
    QFETCH(QString, error);

    Fixture f;
    UserUsageProvider usage(f.backend.environment());
    f.answer("GET", kUsageTotalPath, 200,
             R"({"download_bytes":7,"upload_bytes":8,"devices_count":2})");
    awaitTask(usage.loadUsage());
    f.answer("GET", kUsageTotalPath, status, body);

    awaitTask(usage.loadUsage());

    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    QCOMPARE((QList<qint64>{usage.downloadBytes(), usage.uploadBytes(), usage.devicesCount()}),
             figures);
    QCOMPARE(errorOf(usage), error);
    QVERIFY(!usage.isLoading());
}

void TestUsageProviders::historyAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("error");

    // The list before the load holds entry 9.
    QTest::newRow("entries in the order received")
        << 200 << R"([{"id":2,"user_id":1,"plan_name":"Pro"},{"id":1,"user_id":1}])"
        << QList<qint64>{2, 1} << QString();
    // An empty list is a valid answer and replaces entry 9, unlike the failures below, which keep
    // it.
    QTest::newRow("empty list") << 200 << "[]" << QList<qint64>{} << QString();
    QTest::newRow("not an array") << 200 << R"({"history":[]})" << QList<qint64>{9}
                                  << "Exception: Invalid subscription history response";
    // Entry 2 converts and entry 3 does not. The list is replaced as a whole or not at all, so
    // entry 2 must not show up.
    QTest::newRow("one entry that does not convert")
        << 200 << R"([{"id":2,"user_id":1},{"id":3}])" << QList<qint64>{9}
        << R"(Exception: UserSubscription: "user_id" must be an integer, but got nothing)";
    // Unlike the two usage providers, this message leaves out the body.
    QTest::newRow("refused") << 500 << "{}" << QList<qint64>{9}
                             << "Exception: Failed to fetch subscription history";
}

void TestUsageProviders::historyAnswers() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, error);

    Fixture f;
    SubscriptionHistoryProvider history(f.backend.environment());
    f.answer("GET", kHistoryPath, 200, R"([{"id":9,"user_id":1}])");
    awaitTask(history.loadHistory());
    f.answer("GET", kHistoryPath, status, body);

    awaitTask(history.loadHistory());

    // Collecting the ids in sequence makes the comparison cover their order as well as their
    // presence.
    QList<qint64> loaded;
    for (const UserSubscription& entry : history.history())
        loaded << entry.id;
    QCOMPARE(loaded, ids);
    // The second accessor has to report the same number of entries as the list itself.
    QCOMPARE(int(history.historyValue().size()), int(ids.size()));
    QCOMPARE(errorOf(history), error);
}

void TestUsageProviders::loadWhileLoadingSendsNoSecondRequest_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("device usage") << "device";
    QTest::newRow("usage totals") << "user";
    QTest::newRow("subscription history") << "history";
}

void TestUsageProviders::loadWhileLoadingSendsNoSecondRequest() {
    QFETCH(QString, kind);
    Fixture f;
    const AppEnvironment environment = f.backend.environment();
    std::unique_ptr<LoadingProvider> provider;
    // Hides which of the three load methods is called, so one sequence of checks below serves all
    // providers.
    std::function<QCoro::Task<>()> load;
    const char* path = nullptr;
    TestHttpServer::Reply slow{200, "{}"};
    // Keeps the first request open long enough for the second load to be called and to return.
    slow.delay = std::chrono::milliseconds(300);
    if (kind == "device") {
        auto usage = std::make_unique<DeviceUsageProvider>(environment);
        // The raw pointer stays valid after the move below: moving a unique_ptr hands over
        // ownership but leaves the object where it is.
        load = [p = usage.get()] { return p->loadUsage(); };
        provider = std::move(usage);
        path = kDeviceUsagePath;
        f.backend.server.on("POST", path, slow);
    } else if (kind == "user") {
        auto usage = std::make_unique<UserUsageProvider>(environment);
        load = [p = usage.get()] { return p->loadUsage(); };
        provider = std::move(usage);
        path = kUsageTotalPath;
        f.backend.server.on("GET", path, slow);
    } else {
        auto history = std::make_unique<SubscriptionHistoryProvider>(environment);
        load = [p = history.get()] { return p->loadHistory(); };
        provider = std::move(history);
        path = kHistoryPath;
        // The history provider takes only an array; the "{}" meant for the other two would be an
        // error.
        slow.body = "[]";
        f.backend.server.on("GET", path, slow);
    }

    // The task runs up to its first wait as soon as it is called, so the loading flag can be
    // checked without turning the event loop.
    QCoro::Task<> first = load();
    QVERIFY(provider->isLoading());
    awaitTask(load());
    // The second call has already finished, but it must not clear the flag that belongs to the
    // first load.
    QVERIFY(provider->isLoading());
    awaitTask(std::move(first));

    QVERIFY(!provider->isLoading());
    QCOMPARE(f.requestsTo(path), 1);
}

void TestUsageProviders::sessionFiguresCountFromTheStart() {
    Fixture f;
    f.answerInTurn("POST", kDeviceUsagePath,
                   {R"({"download_bytes":100,"upload_bytes":50})",
                    R"({"download_bytes":160,"upload_bytes":70})",
                    R"({"download_bytes":90,"upload_bytes":40})",
                    R"({"download_bytes":200,"upload_bytes":80})"});
    DeviceUsageProvider usage(f.backend.environment());

    awaitTask(usage.beginSession());
    // The first answer becomes the start, so the session figures, current minus start, begin at 0.
    QCOMPARE(usage.sessionDownloadStart(), 100);
    QCOMPARE(usage.sessionUploadStart(), 50);
    QCOMPARE(usage.sessionDownloadBytes(), 0);
    QCOMPARE(usage.sessionUploadBytes(), 0);

    awaitTask(usage.loadUsage());
    // 160 - 100 = 60 down and 70 - 50 = 20 up.
    QCOMPARE(usage.sessionDownloadBytes(), 60);
    QCOMPARE(usage.sessionUploadBytes(), 20);

    // A backend figure below the start shows no traffic, not a negative amount.
    awaitTask(usage.loadUsage());
    // 90 - 100 would be -10; the result is held at 0.
    QCOMPARE(usage.sessionDownloadBytes(), 0);
    QCOMPARE(usage.sessionUploadBytes(), 0);

    // The end of a connection reloads and keeps the start figures.
    awaitTask(usage.endSession());
    QCOMPARE(usage.downloadBytes(), 200);
    // Had the start moved to the latest figure of 200, the session would show 0 instead of 200 -
    // 100 = 100.
    QCOMPARE(usage.sessionDownloadStart(), 100);
    QCOMPARE(usage.sessionDownloadBytes(), 100);
    // One request for each of the four calls, so neither beginning nor ending a session loads
    // twice.
    QCOMPARE(f.requestsTo(kDeviceUsagePath), 4);
}

void TestUsageProviders::autoRefreshLoadsAtOnceAndKeepsGoing_data() {
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("atLeast");
    // With an hour between polls, the one request can only come from the start itself, not from
    // the timer.
    QTest::newRow("one load at once") << 3'600'000 << 200 << 1;
    // Each answer is a 500, so a third request shows that failed loads do not end the polling.
    QTest::newRow("periodic, also after failures") << 20 << 500 << 3;
}

void TestUsageProviders::autoRefreshLoadsAtOnceAndKeepsGoing() {
    QFETCH(int, intervalMs);
    QFETCH(int, status);
    QFETCH(int, atLeast);

    Fixture f;
    f.answer("POST", kDeviceUsagePath, status, R"({"download_bytes":1})");
    DeviceUsageProvider usage(f.backend.environment(), std::chrono::milliseconds(intervalMs));

    usage.startAutoRefresh();
    // A lower bound, because further polls may arrive while the event loop is turning.
    QTRY_VERIFY(f.requestsTo(kDeviceUsagePath) >= atLeast);
    QTRY_VERIFY(!usage.isLoading());
    QCOMPARE(usage.error().has_value(), status != 200);

    QVERIFY(usage.autoRefreshRunning());
    usage.stopAutoRefresh();
    QVERIFY(!usage.autoRefreshRunning());
    // A load may still be under way after the stop; waiting for it lets the provider be destroyed
    // while idle.
    QTRY_VERIFY(!usage.isLoading());
}

void TestUsageProviders::aTricklingAnswerDoesNotHoldUpTheNextPoll() {
    Fixture f;
    testing::HostileHttpPeer trickling(testing::HostileHttpPeer::Behaviour::trickle);
    // Qt's transfer timeout starts over whenever data arrives, so a steady trickle would not trip
    // it. The provider's request needs a limit on the whole answer.
    f.backend.network.setTransferTimeout(300);
    AppEnvironment environment = f.backend.environment();
    // Only the address differs from the fixture's environment, so the polls reach the trickling
    // peer instead of the fixture's own server.
    environment.apiBaseUrl = trickling.url();
    DeviceUsageProvider usage(environment, std::chrono::milliseconds(50));
    // Each failure is seen as it is reported: the next poll starts 50 ms later and clears it.
    QStringList failures;
    QObject::connect(&usage, &LoadingProvider::changed, [&] {
        if (!errorOf(usage).isEmpty())
            failures << errorOf(usage);
    });

    usage.startAutoRefresh();
    // Each answer keeps coming, a byte at a time; the request's deadline ends it all the same.
    QTRY_VERIFY_WITH_TIMEOUT(trickling.requestCount() >= 2, 5000);
    QTRY_VERIFY(!failures.isEmpty());
    // Only the beginning is compared; the rest of the message may change without breaking the
    // test.
    QVERIFY2(failures.first().startsWith(QStringLiteral("NetworkError: No complete answer within")),
             qPrintable(failures.first()));
    // Stopping comes first, or a new poll could set the loading flag again during the wait.
    usage.stopAutoRefresh();
    QTRY_VERIFY(!usage.isLoading());
}

QTEST_GUILESS_MAIN(TestUsageProviders)
#include "tst_usage_providers.moc"
