/*
 * Checks the records from the QML side, through two routes. The first declares properties of the
 * record types in an inline component and passes a VpnServer through one of them; the second turns
 * records parsed from JSON into script values and reads their members by camelCase name. In both,
 * the engine is declared first, so it is destroyed after the objects and values that depend on it.
 */
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include "app/model/auth_response.h"
#include "app/model/plan.h"
#include "app/model/user.h"
#include "app/model/user_subscriptions.h"
#include "app/model/vpn_server.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::parseJson;

// The records as views see them: typed QML properties, and none as null.
class TestRecordQml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordsAreQmlValueTypes();
    void membersReadFromScript();
};

void TestRecordQml::recordsAreQmlValueTypes() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Vesk
        Item {
            property vpnServer server
            property user account
            property authResponse answer
            property plan offer
            property userSubscription entry
        })",
                      QUrl());
    // The component is ready only if all five type names resolve through the Vesk import; a type
    // missing there shows up in the error string.
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    // create() hands ownership to the caller, and the pointer releases the object before the
    // component and engine go away.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);

    VpnServer server;
    server.name = QStringLiteral("Frankfurt 1");
    // setProperty() returns false when it has to add a dynamic property, so a true result shows
    // that the declared, typed property took the value.
    QVERIFY(object->setProperty("server", QVariant::fromValue(server)));
    QCOMPARE(object->property("server").value<VpnServer>().name, u"Frankfurt 1");
}

void TestRecordQml::membersReadFromScript() {
    QQmlEngine engine;
    const User user = User::fromJson(parseJson(R"({"id":7,"name":"Sara","traffic_used":100})"));
    const QJSValue account = engine.toScriptValue(user);
    QCOMPARE(account.property("name").toString(), u"Sara");
    QCOMPARE(account.property("trafficUsed").toNumber(), 100.0);
    // isNull() is false for undefined, so these checks also fail if the member is not exposed
    // under this name.
    QVERIFY(account.property("trafficLimit").isNull());
    QVERIFY(account.property("code").isNull());

    const QJSValue answer = engine.toScriptValue(
        AuthResponse::fromJson(parseJson(R"({"accessToken":"at","user":{"id":7,"name":"Sara"}})")));
    QCOMPARE(answer.property("user").property("name").toString(), u"Sara");

    // The id "x" does not parse, and script sees that as null, not as 0.
    QVERIFY(
        engine.toScriptValue(Plan::fromJson(parseJson(R"({"id":"x"})"))).property("id").isNull());
    const QJSValue entry =
        engine.toScriptValue(UserSubscription::fromJson(parseJson(R"({"id":1,"user_id":2})")));
    QVERIFY(entry.property("notes").isNull());
    QCOMPARE(entry.property("userId").toNumber(), 2.0);

    // The port arrives as text and is read as the number 443; the object leaves out the server's
    // other members.
    const QJSValue server =
        engine.toScriptValue(VpnServer::fromJson(parseJson(R"({"port":"443"})")));
    QCOMPARE(server.property("port").toNumber(), 443.0);
    QCOMPARE(server.property("available").toBool(), false);
}

// The component creates a Qt Quick Item, so this test runs with a full application object, not the
// guiless one the other record tests use.
QTEST_MAIN(TestRecordQml)
#include "tst_record_qml.moc"
