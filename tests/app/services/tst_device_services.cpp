/*
 * Checks how the client settles on a device identifier and registers it with the backend, with
 * both far ends scripted: a test HTTP server answers for the backend, and a real NativeHost hands
 * out a machine identifier chosen by the test. Each run builds its own BackendFixture, attaches a
 * NativeSide to the fixture's messenger where one is wanted, and fills the preferences and the
 * session before it calls the service. Afterwards it looks at the stored preferences, the requests
 * the server received and the number of identifier reads. Two of the tests are driven by tables in
 * which an empty failure text means that the call must succeed.
 */
#include <atomic>
#include <optional>

#include <QSysInfo>
#include <QTest>

#include "app/services/device_bootstrap_service.h"
#include "app/services/device_identity_service.h"
#include "app/services/platform_channel.h"
#include "host/native/native_host.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/task_failure.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendFixture;
using testing::failureOf;
using testing::TestHttpServer;

namespace {

// The host's native side with a scripted machine identifier (none: it cannot be read);
// counts the reads.
class NativeSide {
public:
    // The callback captures this, so the object must stay where it was built. The atomic member
    // makes the class non-copyable, which keeps that pointer valid for as long as host_ lives.
    NativeSide(BackendFixture& fixture, std::optional<std::string> machineId)
        : host_(fixture.messenger,
                host::NativeHostOptions{
                    {{}, fixture.folder.path().toStdString()},
                    fixture.folder.filePath(QStringLiteral("native.log")).toStdString(),
                    {},
                    [this, machineId] {
                        // Counted before the value is returned, so a read that yields an empty or
                        // missing identifier counts as well.
                        ++reads_;
                        return machineId;
                    }}) {}

    int reads() const { return reads_; }

private:
    // Declared before host_, so the counter exists before the host can call back and is destroyed
    // after it. Being atomic, it also holds if the callback runs on another thread.
    std::atomic<int> reads_{0};
    host::NativeHost host_;
};

}  // namespace

// Has no fields: nothing passes from one slot or table row to the next.
class TestDeviceServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deviceUid_data();
    void deviceUid();
    void missingNativeHandler();
    void registration_data();
    void registration();
    void aStoredMachineIdGivesWayToTheDerivedOne();
};

// The optional columns tell a missing value from an empty one. In stored, no value leaves the
// preference unset; in machineId, no value makes the host answer with an error, while "" is a
// successful but empty answer.
void TestDeviceServices::deviceUid_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<std::optional<std::string>>("machineId");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("nativeReads");

    const std::optional<std::string> guid("4c4c4544-0042");
    // The host could supply an identifier too, but the stored one is used and the read count stays
    // 0.
    QTest::newRow("stored wins") << std::optional<QString>(u"dev-stored"_qs) << guid
                                 << u"dev-stored"_qs << QString() << 0;
    QTest::newRow("absent: taken from the host")
        << std::optional<QString>() << guid << u"4c4c4544-0042"_qs << QString() << 1;
    // An empty preference must not pass for an identifier: the host is read once and its value
    // replaces the empty one.
    QTest::newRow("stored empty counts as absent")
        << std::optional<QString>(QString()) << guid << u"4c4c4544-0042"_qs << QString() << 1;
    // An empty answer is turned down by the client itself, hence a plain Exception. In the next
    // row the error comes from the host and keeps its code and message.
    QTest::newRow("host answers empty")
        << std::optional<QString>() << std::optional<std::string>("") << QString()
        << u"Exception: Failed to get device UID"_qs << 1;
    QTest::newRow("host answers an error")
        << std::optional<QString>() << std::optional<std::string>() << QString()
        << u"PlatformException(UNAVAILABLE, Failed to get MachineGuid, null, null)"_qs << 1;
}

void TestDeviceServices::deviceUid() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(std::optional<std::string>, machineId);
    QFETCH(QString, expected);
    QFETCH(QString, failure);
    QFETCH(int, nativeReads);

    BackendFixture fixture;
    NativeSide native(fixture, machineId);
    // Left unset in the other rows, so that an absent preference is really absent and not an empty
    // text.
    if (stored)
        fixture.preferences.setString(QStringLiteral("device_uid"), *stored);
    const DeviceIdentityService identity(fixture.environment());

    if (failure.isEmpty()) {
        QCOMPARE(awaitTask(identity.getOrCreateDeviceUid()), expected);
        QCOMPARE(fixture.preferences.getString(QStringLiteral("device_uid")), expected);
        // Once stored, the host is not asked again.
        QCOMPARE(awaitTask(identity.getOrCreateDeviceUid()), expected);
    } else {
        QCOMPARE(failureOf(identity.getOrCreateDeviceUid()), failure);
        // A failed attempt must leave the preference as it was, so that a later start asks the
        // host again.
        QCOMPARE(fixture.preferences.getString(QStringLiteral("device_uid")), stored);
    }
    // On success this covers both calls above: a count of 1 means that the second was answered
    // from the preferences.
    QCOMPARE(native.reads(), nativeReads);
}

// No NativeSide is built here, so nothing answers on the channel. The failure names the method and
// the channel, and no identifier is stored.
void TestDeviceServices::missingNativeHandler() {
    BackendFixture fixture;
    const DeviceIdentityService identity(fixture.environment());
    QCOMPARE(failureOf(identity.getOrCreateDeviceUid()),
             u"MissingPluginException(No implementation found for method getWindowsDeviceId on "
             u"channel device_identity)"_qs);
    QVERIFY(!fixture.preferences.getString(QStringLiteral("device_uid")));
}

// Each row gives the state before the call, the backend's reply, and what must be stored
// afterwards. The last two columns have no value where the preference must stay unset.
void TestDeviceServices::registration_data() {
    QTest::addColumn<bool>("registeredBefore");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("registeredAfter");
    QTest::addColumn<std::optional<QString>>("clientUuid");
    QTest::addColumn<std::optional<QString>>("email");

    const std::optional<QString> none;
    // The empty body would not pass as a registration answer, but with the flag already set no
    // request goes out and it is not read.
    QTest::newRow("already registered: nothing sent")
        << true << true << 200 << QByteArray() << QString() << true << none << none;
    QTest::newRow("registered with a tunnel account")
        << false << true << 200
        << QByteArray(R"({"success":true,"xray_client_uuid":"c-1","xray_email":"d@vpn"})")
        << QString() << true << std::optional<QString>(u"c-1"_qs)
        << std::optional<QString>(u"d@vpn"_qs);
    // 201 is accepted like 200, and an answer without the tunnel fields is complete.
    QTest::newRow("first start without a sign-in, 201")
        << false << false << 201 << QByteArray(R"({"success":true})") << QString() << true << none
        << none;
    // A null field is treated like a missing one: registration succeeds and nothing is stored for
    // it.
    QTest::newRow("tunnel account null")
        << false << true << 200
        << QByteArray(R"({"success":true,"xray_client_uuid":null,"xray_email":null})") << QString()
        << true << none << none;
    // Success must be the JSON value true. The text "true", the number 1 and false all end in the
    // same failure and leave the flag unset.
    QTest::newRow("success as text")
        << false << true << 200 << QByteArray(R"({"success":"true"})")
        << u"Exception: Device registration failed"_qs << false << none << none;
    QTest::newRow("success as 1") << false << true << 200 << QByteArray(R"({"success":1})")
                                  << u"Exception: Device registration failed"_qs << false << none
                                  << none;
    QTest::newRow("success false")
        << false << true << 200 << QByteArray(R"({"success":false})")
        << u"Exception: Device registration failed"_qs << false << none << none;
    // Valid JSON that is not an object gives the ordinary registration failure, not an error about
    // types.
    QTest::newRow("answer a list")
        << false << true << 200 << QByteArray("[]") << u"Exception: Device registration failed"_qs
        << false << none << none;
    // A refused status is reported with the raw body, so the backend's reason stays in the failure
    // text.
    QTest::newRow("refused status")
        << false << true << 500 << QByteArray(R"({"message":"db down"})")
        << uR"(Exception: Failed to register device: {"message":"db down"})"_qs << false << none
        << none;
    // The flag is written before the tunnel account is read, and stays.
    QTest::newRow("tunnel account not text")
        << false << true << 200 << QByteArray(R"({"success":true,"xray_client_uuid":5})")
        << uR"(Exception: The device registration answer's "xray_client_uuid" is not text)"_qs
        << true << none << none;
}

void TestDeviceServices::registration() {
    QFETCH(bool, registeredBefore);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, failure);
    QFETCH(bool, registeredAfter);
    QFETCH(std::optional<QString>, clientUuid);
    QFETCH(std::optional<QString>, email);

    BackendFixture fixture;
    NativeSide native(fixture, "guid-1");
    if (registeredBefore)
        fixture.preferences.setBool(QStringLiteral("device_registered"), true);
    if (signedIn)
        fixture.storeSession(900);
    // The reply has to be in place before the service runs, because the request is sent within the
    // call below.
    fixture.server.on("POST", "/api/device/register",
                      TestHttpServer::Reply{status, answer.toStdString()});

    // failureOf gives an empty text when the task succeeds, so one comparison serves both kinds of
    // row.
    QCOMPARE(failureOf(DeviceBootstrapService(fixture.environment()).registerDeviceIfNeeded()),
             failure);

    // The identifier is fixed on every run, registered or not.
    QCOMPARE(fixture.preferences.getString(QStringLiteral("device_uid")), u"guid-1");
    // A flag that was not written counts as not registered.
    QCOMPARE(fixture.preferences.getBool(QStringLiteral("device_registered")).value_or(false),
             registeredAfter);
    QCOMPARE(fixture.preferences.getString(QStringLiteral("device_xray_client_uuid")), clientUuid);
    QCOMPARE(fixture.preferences.getString(QStringLiteral("device_xray_email")), email);

    const auto requests = fixture.server.requestsTo("/api/device/register");
    QCOMPARE(requests.size(), registeredBefore ? 0u : 1u);
    // With no request received there is no first element to look at.
    if (!registeredBefore) {
        // Compared as text, so the order of the keys matters, and the platform name ties the test
        // to Linux.
        QCOMPARE(requests[0].body, R"({"device_uid":"guid-1","platform":"linux"})");
        // Without a sign-in the device still registers, but the request carries no bearer token.
        QCOMPARE(requests[0].header("Authorization"), signedIn ? "Bearer access-1" : "");
    }
}

// An earlier version stored the raw machine id; the derived id takes its place once, and the
// device is registered under it at that same start.
void TestDeviceServices::aStoredMachineIdGivesWayToTheDerivedOne() {
    // The real id of the machine running the test, since that is what the stored value has to
    // match. A system that reports none stops here.
    const QString machineId = QString::fromLatin1(QSysInfo::machineUniqueId());
    QVERIFY(!machineId.isEmpty());
    BackendFixture fixture;
    NativeSide native(fixture, "derived-1");
    fixture.preferences.setString(QStringLiteral("device_uid"), machineId);
    // With this flag alone no request would be sent, so the one request expected below comes from
    // the change of identifier.
    fixture.preferences.setBool(QStringLiteral("device_registered"), true);
    fixture.storeSession(900);
    fixture.server.on("POST", "/api/device/register",
                      TestHttpServer::Reply{201, R"({"success":true})"});

    QCOMPARE(failureOf(DeviceBootstrapService(fixture.environment()).registerDeviceIfNeeded()),
             QString());
    QCOMPARE(fixture.preferences.getString(QStringLiteral("device_uid")), u"derived-1");
    QCOMPARE(fixture.preferences.getBool(QStringLiteral("device_registered")), true);
    const auto requests = fixture.server.requestsTo("/api/device/register");
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].body, R"({"device_uid":"derived-1","platform":"linux"})");
    QCOMPARE(requests[0].header("Authorization"), "Bearer access-1");

    // From then on the derived id stays, and the host is not asked again.
    QCOMPARE(awaitTask(DeviceIdentityService(fixture.environment()).getOrCreateDeviceUid()),
             u"derived-1"_qs);
    // One read covers both the replacement and the later lookup.
    QCOMPARE(native.reads(), 1);
}

// The services need an event loop but no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDeviceServices)
#include "tst_device_services.moc"
