// The devices page of the administration console: over a scripted backend for the device form,
// the cards and the attach dialog, and over the real vesk_backend program for the user choice
// and one whole round of changes as the audit log shows them.
#include <QQuickItem>
#include <QTest>

#include "app/services/admin_api_service.h"
#include "tests/app/ui/admin_test_support.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::kAdministrator;
using testing::listPage;
using testing::TestHttpServer;
using testing::UiFixture;

namespace {

// A QML snippet handed to the fixture; filling the parent gives the page the whole window.
const QByteArray kDevicesPage = "AdminDevicesPage { anchors.fill: parent }";
// Also the stem of the per-device paths: a test appends an id and, where needed, an action, as in
// "/8/detach-user".
const std::string kDevicesPath = "/api/admin/devices";
const std::string kUsersPath = "/api/admin/users";

// Her id 5 is the one that the second device's user_id refers to and the one the attach test
// picks.
const Json kAnna = {{"id", 5}, {"name", "Anna"}, {"email", "anna@example.com"}, {"active", true}};

// No user and no platform.
const Json kBare = {{"id", 7},
                    {"device_uid", "pc-7"},
                    {"user_id", nullptr},
                    {"user", nullptr},
                    {"platform", nullptr},
                    {"xray_client_uuid", nullptr},
                    {"xray_email", "x7@example.com"},
                    {"download_bytes", 1024},
                    {"upload_bytes", 1023},
                    {"last_seen_at", nullptr}};

// Anna's, seen lately.
const Json kAnnas = {{"id", 8},
                     {"device_uid", "phone-8"},
                     {"user_id", 5},
                     {"user", {{"id", 5}, {"name", "Anna"}, {"email", "anna@example.com"}}},
                     {"platform", "linux"},
                     {"xray_client_uuid", "uuid-8"},
                     {"xray_email", nullptr},
                     {"download_bytes", 1048576},
                     {"upload_bytes", 0},
                     {"last_seen_at", "2026-12-01 10:00:00"}};

// Looked up anew on each call, so no test keeps a pointer to a page from before show().
QObject* pageOf(UiFixture& f) {
    return f.item("adminDevicesPage");
}

QObject* controllerOf(UiFixture& f) {
    return pageOf(f)->property("controller").value<QObject*>();
}

// Null while no dialog exists; the tests take null as "closed".
QObject* dialogOf(UiFixture& f) {
    return pageOf(f)->property("dialog").value<QObject*>();
}

// The null check comes first because this is polled while the dialog may not exist yet. Existing
// is not enough: it must also report itself opened before a test clicks or types in it.
bool dialogOpened(UiFixture& f) {
    return dialogOf(f) && dialogOf(f)->property("opened").toBool();
}

// Finds a part of one device's card by object name. Call it afresh for each use instead of keeping
// the pointer, since a reload of the list can replace the cards. The result is null if the card
// has no such part.
QQuickItem* onCard(UiFixture& f, qint64 deviceId, const char* objectName) {
    // A list view puts off creating delegates after a model change; forcing the layout makes the
    // cards match the records before the lookup.
    QMetaObject::invokeMethod(f.item("adminDevicesList"), "forceLayout");
    return f.item(QStringLiteral("adminDevice_%1").arg(deviceId))
        ->findChild<QQuickItem*>(objectName);
}

// Picks the offered entry with this id in the choice named `choiceName`.
bool choose(UiFixture& f, const QString& choiceName, const QVariant& id) {
    // An untyped QML function takes and returns QVariant, so both arguments have that type. If the
    // call fails, the variant stays invalid and reads as false, the same result as for an id that
    // is not offered.
    QVariant chosen;
    QMetaObject::invokeMethod(f.item(choiceName), "choose", Q_RETURN_ARG(QVariant, chosen),
                              Q_ARG(QVariant, id));
    return chosen.toBool();
}

// The page signed in as an administrator over the scripted backend, with the two devices.
void openDevicesPage(UiFixture& f) {
    // The replies are scripted before the page is shown because it loads both lists right away.
    // They are fixed: after an attach or detach the list still returns the same two devices, so
    // tests over this backend check the requests sent and the number of reads, not changed cards.
    f.backend.on("GET", kDevicesPath,
                 TestHttpServer::Reply{200, listPage(Json::array({kBare, kAnnas})).dump()});
    f.backend.on("GET", kUsersPath,
                 TestHttpServer::Reply{200, listPage(Json::array({kAnna})).dump()});
    f.backend.on("POST", kDevicesPath, TestHttpServer::Reply{201, kBare.dump()});
    f.backend.on("PUT", kDevicesPath + "/7", TestHttpServer::Reply{200, kBare.dump()});
    f.backend.on("PUT", kDevicesPath + "/8", TestHttpServer::Reply{200, kAnnas.dump()});
    f.backend.on("POST", kDevicesPath + "/7/attach-user",
                 TestHttpServer::Reply{200, kAnnas.dump()});
    f.backend.on("POST", kDevicesPath + "/8/detach-user", TestHttpServer::Reply{200, kBare.dump()});
    f.signIn(kAdministrator);
    f.show(kDevicesPage);
    // Sets the baseline for the read counts: one read of each list on opening. A test that later
    // expects 2 is therefore waiting for exactly one reload.
    QTRY_COMPARE(f.reads(kDevicesPath), 1u);
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());
    QTRY_COMPARE(f.reads(kUsersPath), 1u);
}

// The first record in the list. During a reload the list may be empty; value(0) then gives an
// invalid variant and so a default AdminDevice, which lets callers poll this without an index
// check.
AdminDevice shownDevice(QObject* controller) {
    return controller->property("records").toList().value(0).value<AdminDevice>();
}

}  // namespace

// Each test, and each row of formBody, builds its own fixture, so no state passes from one to the
// next and they can run alone or in any order.
class TestAdminDevicesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with formBody by the "_data" suffix and runs the test once per row.
    void formBody_data();
    void formBody();
    void cardsShowTheirFixedTexts();
    void detachIsAtOnceAttachAsks();
    void failedChangeShowsItsTextWithoutReload();
    void attachChoiceFindsUsersBeyondTheFirstPage();
    void wholeRoundAgainstTheRealBackend();
};

void TestAdminDevicesPage::formBody_data() {
    QTest::addColumn<qint64>("device");  // 0: a new device
    // What the platform field holds before anything is typed: "android" for a new device, the
    // stored value or nothing for an existing one.
    QTest::addColumn<QString>("platformShown");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("sent");
    // The bodies are compared as text, so the order of the keys counts as well as the values. Left
    // blank, device_uid goes out as an empty string, the other optional texts as null and the
    // counters as 0.
    QTest::newRow("new, untouched")
        << qint64(0) << "android" << QVariantMap{}
        << R"({"device_uid":"","user_id":null,"platform":"android","xray_client_uuid":null,)"
           R"("xray_email":null,"download_bytes":0,"upload_bytes":0,"last_seen_at":null})";
    // Blanks around a value are cut, and an e-mail of blanks only becomes null. " 12 " is read as
    // 12, but "12x" is not a number as a whole and gives 0, not 12.
    QTest::newRow("new, blanks and words")
        << qint64(0) << "android"
        << QVariantMap{{"device_uid", "  pc-9 "},
                       {"platform", " windows "},
                       {"xray_client_uuid", " u-9 "},
                       {"xray_email", "   "},
                       {"download_bytes", " 12 "},
                       {"upload_bytes", "12x"},
                       {"last_seen_at", " 2026-12-01T10:00:00Z "}}
        << R"({"device_uid":"pc-9","user_id":null,"platform":"windows","xray_client_uuid":"u-9",)"
           R"("xray_email":null,"download_bytes":12,"upload_bytes":0,)"
           R"("last_seen_at":"2026-12-01T10:00:00Z"})";
    // Saving a device without a platform leaves it without one.
    QTest::newRow("edited, no platform")
        << qint64(7) << "" << QVariantMap{}
        << R"({"device_uid":"pc-7","user_id":null,"platform":"","xray_client_uuid":null,)"
           R"("xray_email":"x7@example.com","download_bytes":1024,"upload_bytes":1023,)"
           R"("last_seen_at":null})";
    // Emptying a field has two outcomes: the e-mail becomes null, device_uid stays an empty
    // string. The untouched values, user_id 5 among them, are sent back as loaded, since the
    // update carries the whole record.
    QTest::newRow("edited, e-mail emptied")
        << qint64(8) << "linux" << QVariantMap{{"xray_email", ""}, {"device_uid", ""}}
        << R"({"device_uid":"","user_id":5,"platform":"linux","xray_client_uuid":"uuid-8",)"
           R"("xray_email":null,"download_bytes":1048576,"upload_bytes":0,)"
           R"("last_seen_at":"2026-12-01 10:00:00"})";
}

// Opens the form for the row's device, types the row's values, saves, and compares the body the
// backend received with the expected text.
void TestAdminDevicesPage::formBody() {
    QFETCH(qint64, device);
    QFETCH(QVariantMap, typed);
    UiFixture f;
    openDevicesPage(f);
    if (device)
        f.click(onCard(f, device, "adminDeviceEdit"));
    else
        f.click("adminDevicesCreateButton");
    QTRY_VERIFY(dialogOpened(f));
    // Must come before the typing, which may overwrite the platform. QTEST compares with the named
    // column of the current row.
    QTEST(f.item("deviceInput_platform")->property("text").toString(), "platformShown");
    // The map's keys complete the input names, so "xray_email" goes to "deviceInput_xray_email". A
    // QVariantMap iterates by key, so the fields are filled alphabetically, not in the order
    // written in the row.
    for (auto field = typed.cbegin(); field != typed.cend(); ++field)
        f.type(QStringLiteral("deviceInput_") + field.key(), field.value().toString());
    f.click("deviceFormSave");
    // Device 7 gives PUT /api/admin/devices/7; device 0 gives POST /api/admin/devices.
    const std::string path = device ? kDevicesPath + "/" + std::to_string(device) : kDevicesPath;
    const std::string method = device ? "PUT" : "POST";
    QTRY_VERIFY(!f.lastBody(method, path).is_null());
    QTEST(QString::fromStdString(f.lastBody(method, path).dump()), "sent");
    // The second read is the reload that follows a successful save.
    QTRY_COMPARE(f.reads(kDevicesPath), 2u);
}

// The two devices complement each other: what is null in one is mostly set in the other, so both
// forms of each text are seen.
void TestAdminDevicesPage::cardsShowTheirFixedTexts() {
    UiFixture f;
    openDevicesPage(f);
    const auto text = [&](qint64 device, const char* label) {
        return onCard(f, device, label)->property("text").toString();
    };
    // A missing platform shows as "-", a missing user as "No User". The Xray line shows the e-mail
    // and not the client UUID: device 8 has "uuid-8" but no e-mail, and its line below reads "-".
    QCOMPARE(text(7, "adminDeviceDetails"), u"-\nUser: No User\nXray: x7@example.com");
    // The two sides of the unit boundary: 1024 bytes become 1.00 KB with two decimals, 1023 stay
    // whole bytes.
    QCOMPARE(text(7, "adminDeviceTraffic"), u"Down: 1.00 KB    Up: 1023 B");
    // Without a date the label is hidden, not filled with a dash.
    QVERIFY(!onCard(f, 7, "adminDeviceLastSeen")->isVisible());
    QCOMPARE(text(7, "adminDeviceAttachOrDetach"), u"Attach User");
    QCOMPARE(text(8, "adminDeviceDetails"), u"linux\nUser: Anna\nXray: -");
    // 1048576 is 1024 * 1024, so it moves on to 1.00 MB instead of showing 1024.00 KB.
    QCOMPARE(text(8, "adminDeviceTraffic"), u"Down: 1.00 MB    Up: 0 B");
    QVERIFY(onCard(f, 8, "adminDeviceLastSeen")->isVisible());
    QCOMPARE(text(8, "adminDeviceLastSeen"), u"Last seen: 2026-12-01 10:00:00");
    QCOMPARE(text(8, "adminDeviceAttachOrDetach"), u"Detach User");
}

void TestAdminDevicesPage::detachIsAtOnceAttachAsks() {
    UiFixture f;
    openDevicesPage(f);
    f.click(onCard(f, 8, "adminDeviceAttachOrDetach"));
    QTRY_COMPARE(f.backend.requestsTo(kDevicesPath + "/8/detach-user").size(), 1u);
    // Checked after the request has arrived, which shows that it went out with no question asked.
    QVERIFY(!dialogOf(f));
    // The reload has to finish before the next click, because it may replace the cards.
    QTRY_COMPARE(f.reads(kDevicesPath), 2u);
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());

    // Neither "Cancel" nor "Attach" without a user sends anything.
    const std::string attachPath = kDevicesPath + "/7/attach-user";
    for (const char* button : {"attachUserCancel", "attachUserAttach"}) {
        f.click(onCard(f, 7, "adminDeviceAttachOrDetach"));
        QTRY_VERIFY(dialogOpened(f));
        f.click(button);
        QTRY_VERIFY(!dialogOf(f));
    }
    f.click(onCard(f, 7, "adminDeviceAttachOrDetach"));
    QTRY_VERIFY(dialogOpened(f));
    // Anna is the only entry; there is no extra one for "no user".
    QCOMPARE(f.item("attachUserChoiceBox")->property("count").toInt(), 1);
    QVERIFY(choose(f, "attachUserChoice", 5));
    QCOMPARE(f.item("attachUserChoiceBox")->property("displayText").toString(),
             u"Anna (anna@example.com)");
    f.click("attachUserAttach");
    QTRY_VERIFY(!f.lastBody("POST", attachPath).is_null());
    // This count also covers the two rounds above: had "Cancel" or the empty "Attach" sent
    // something, there would be more than one request.
    QCOMPARE(f.backend.requestsTo(attachPath).size(), 1u);
    QCOMPARE(QString::fromStdString(f.lastBody("POST", attachPath).dump()), u"{\"user_id\":5}");
    // The reads so far: on opening, after the detach, after the attach.
    QTRY_COMPARE(f.reads(kDevicesPath), 3u);
}

void TestAdminDevicesPage::failedChangeShowsItsTextWithoutReload() {
    UiFixture f;
    openDevicesPage(f);
    // Added here because openDevicesPage scripts no reply for resetting the traffic.
    f.backend.on("POST", kDevicesPath + "/7/reset-traffic",
                 TestHttpServer::Reply{500, R"({"message":"Server Error"})"});
    f.click(onCard(f, 7, "adminDeviceResetTraffic"));
    // The page shows its own text for a status of 500, not the "Server Error" from the reply.
    // Waiting for it also means the failure has been handled before the counts below are checked.
    QTRY_COMPARE(f.message(), u"The Vesk service ran into a problem. Try again later.");
    QCOMPARE(f.reads(kDevicesPath), 1u);
    // Both devices stay listed after the failure.
    QCOMPARE(controllerOf(f)->property("records").toList().size(), 2);
}

void TestAdminDevicesPage::attachChoiceFindsUsersBeyondTheFirstPage() {
    // Declared before the fixture so that it is destroyed after it: the program keeps running for
    // as long as the page may talk to it.
    BackendProcess backend;
    UiFixture f(QUrl(QString::fromStdString(backend.baseUrl())));
    QVERIFY(signInAsAdministrator(f, backend));
    const AdminApiService api(f.api->environment());
    // The oldest user comes after two hundred newer ones.
    const AdminUser oldest =
        awaitTask(api.createUser({{"code", "oldest-1"}, {"name", "Oldest Person"}}));
    // Each creation is awaited before the next, so the order of age is settled. The page is shown
    // only afterwards and loads its first users with all of them in place.
    for (int i = 0; i < 200; ++i)
        awaitTask(api.createUser({{"code", "filler-" + std::to_string(i)}}));
    const AdminDevice device = awaitTask(api.createDevice({{"device_uid", "choice-dev"}}));

    f.show(kDevicesPage);
    QObject* controller = controllerOf(f);
    QTRY_VERIFY(!controller->property("loading").toBool());
    QTRY_VERIFY(!controller->property("records").toList().isEmpty());
    f.click(onCard(f, device.id, "adminDeviceAttachOrDetach"));
    QTRY_VERIFY(dialogOpened(f));
    // Shows that the search is needed: the oldest user is not among the entries offered at first.
    QVERIFY(!choose(f, "attachUserChoice", oldest.id));
    f.type("attachUserChoiceSearch", "oldest");
    // Return starts the search; sent to the window, it reaches the field just typed in.
    QTest::keyClick(f.window(), Qt::Key_Return);
    // The result arrives later, so the choice is retried until the entry is offered. The
    // successful try also selects it.
    QTRY_VERIFY(choose(f, "attachUserChoice", oldest.id));
    // Created without an e-mail, this user is shown by name alone, with no parentheses.
    QCOMPARE(f.item("attachUserChoiceBox")->property("displayText").toString(), u"Oldest Person");
    f.click("attachUserAttach");
    QTRY_COMPARE(shownDevice(controller).userId, oldest.id);
}

// Each step waits until the list shows its result before the next one starts. That keeps the
// changes strictly in sequence, which the comparison with the audit log at the end relies on.
void TestAdminDevicesPage::wholeRoundAgainstTheRealBackend() {
    BackendProcess backend;
    UiFixture f(QUrl(QString::fromStdString(backend.baseUrl())));
    QVERIFY(signInAsAdministrator(f, backend));
    const qint64 adminId = f.auth->user()->id;
    // The audit log below the devices, read again at the end.
    f.show(
        "AdminDevicesPage { width: parent.width; height: 760 }\n"
        "AdminAuditLogsPage { y: 760; width: parent.width; height: 240 }");
    QObject* controller = controllerOf(f);
    QTRY_VERIFY(!controller->property("loading").toBool());

    // Created through the form with the platform cleared: the device has none.
    f.click("adminDevicesCreateButton");
    QTRY_VERIFY(dialogOpened(f));
    f.type("deviceInput_device_uid", "round-dev");
    // The form starts with "android", so the field has to be cleared explicitly.
    f.type("deviceInput_platform", "");
    f.click("deviceFormSave");
    QTRY_VERIFY(!dialogOf(f));
    f.type("adminDevicesSearch", "round-dev");
    QTest::keyClick(f.window(), Qt::Key_Return);
    // The search leaves only the new device, so shownDevice returns it from here on, and the list
    // can be expected to be empty once it is deleted.
    QTRY_COMPARE(controller->property("records").toList().size(), 1);
    const AdminDevice created = shownDevice(controller);
    QCOMPARE(created.deviceUid, u"round-dev");
    QVERIFY(!created.platform);

    // Edited: the platform stays empty, the changed number is stored.
    f.click(onCard(f, created.id, "adminDeviceEdit"));
    QTRY_VERIFY(dialogOpened(f));
    QCOMPARE(f.item("deviceInput_platform")->property("text").toString(), QString());
    // A number other than zero is also what makes the later traffic reset visible.
    f.type("deviceInput_download_bytes", "2048");
    f.click("deviceFormSave");
    QTRY_VERIFY(!dialogOf(f));
    QTRY_COMPARE(shownDevice(controller).downloadBytes, 2048);
    QVERIFY(!shownDevice(controller).platform);

    // Attached to the administrator found by searching, then detached at once.
    f.click(onCard(f, created.id, "adminDeviceAttachOrDetach"));
    QTRY_VERIFY(dialogOpened(f));
    f.type("attachUserChoiceSearch", "admin");
    QTest::keyClick(f.window(), Qt::Key_Return);
    QTRY_VERIFY(choose(f, "attachUserChoice", adminId));
    f.click("attachUserAttach");
    QTRY_VERIFY(!dialogOf(f));
    QTRY_COMPARE(shownDevice(controller).userId, adminId);
    // The same button attaches and detaches. Clicking before its text has changed could open the
    // attach dialog again, so the card is awaited as well as the record.
    QTRY_COMPARE(onCard(f, created.id, "adminDeviceAttachOrDetach")->property("text").toString(),
                 u"Detach User");
    f.click(onCard(f, created.id, "adminDeviceAttachOrDetach"));
    QTRY_VERIFY(!shownDevice(controller).userId);

    f.click(onCard(f, created.id, "adminDeviceResetTraffic"));
    QTRY_COMPARE(shownDevice(controller).downloadBytes, 0);
    f.click(onCard(f, created.id, "adminDeviceDelete"));
    QTRY_VERIFY(controller->property("records").toList().isEmpty());

    // Newest first, each by the administrator.
    QObject* audit = f.item("adminAuditLogsPage")->property("controller").value<QObject*>();
    // The audit page was loaded before these changes, so it has to be read again.
    QMetaObject::invokeMethod(audit, "reload");
    const QStringList actions = {"deleted",     "reset_traffic", "detach_user",
                                 "attach_user", "updated",       "created"};
    // At least six, not exactly: the log may hold other, older entries, and only the newest six
    // are compared.
    QTRY_VERIFY(audit->property("records").toList().size() >= actions.size());
    const QVariantList entries = audit->property("records").toList();
    for (int i = 0; i < actions.size(); ++i) {
        const auto entry = entries.at(i).value<AdminAuditLog>();
        QCOMPARE(entry.action, actions.at(i));
        QCOMPARE(entry.auditableType, u"Device");
        // The id still identifies the device although it has been deleted by now.
        QCOMPARE(entry.auditableId.get<qint64>(), created.id);
        QCOMPARE(entry.userId.get<qint64>(), adminId);
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below, after the definition.
QTEST_MAIN(TestAdminDevicesPage)
#include "tst_admin_devices_page.moc"
