/*
 * The tests here check the QML widgets that show servers, traffic and the premium offer, driven
 * from data rows that pair inputs with the texts, colours and pages expected. Single cards are
 * created without a window through a small wrapper, and their properties are read by object name.
 * The two premium button tests need navigation and server replies, so they run on a UiFixture
 * instead, which is prepared first, then shown, then clicked or polled. Checks on bare cards
 * compare at once, while the fixture tests wait with the QTRY macros because pages and replies
 * arrive through the event loop.
 */
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "tests/app/ui/ui_fixture.h"

using namespace vesk;
using testing::UiFixture;

namespace {

const QColor kBlue("#2196F3");
const QColor kGreen("#4CAF50");
const QColor kRed("#F44336");
const QColor kOrange("#FF9800");
const QColor kGrey("#9E9E9E");
const QColor kBlack("black");

// One widget of the module made on its own, with its inputs as initial properties.
class Widget {
public:
    // For the type "ServerListCard" the compiled source is the import line followed by
    // "ServerListCard {}". The inputs go in as initial properties, so bindings already see them
    // when they are first evaluated and required properties are satisfied.
    Widget(const char* type, const QVariantMap& inputs) {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine_);
        component.setData(QByteArray("import Vesk\n") + type + " {}", QUrl());
        // The cast gives null both when creation fails and when the root object is not an item.
        // Either case ends the whole test program through qFatal, so the other methods can use
        // item_ without checking it.
        item_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(inputs)));
        if (!item_)
            qFatal("%s", qPrintable(component.errorString()));
    }

    QVariant operator[](const char* property) const { return item_->property(property); }
    QQuickItem* item() const { return item_.get(); }
    // Searches the whole object tree below the widget and gives null when no item has the name.
    // The tests dereference the result directly, so renaming an objectName in QML means changing
    // it here too.
    QQuickItem* child(const char* objectName) const {
        return item_->findChild<QQuickItem*>(QLatin1String(objectName));
    }

private:
    // Declared before item_ so that it is destroyed after it: members go in reverse order, and the
    // item still needs its engine while it is being torn down.
    QQmlEngine engine_;
    std::unique_ptr<QQuickItem> item_;
};

// Goes through VpnServer::fromJson instead of setting fields, so the rows also cover how absent,
// empty or wrongly typed JSON values turn into what the card shows.
QVariant serverValue(const QByteArray& json) {
    return QVariant::fromValue(VpnServer::fromJson(Json::parse(json.toStdString())));
}

QVariant userValue() {
    return QVariant::fromValue(User::fromJson(Json{{"id", 7}, {"email", "ada@example.com"}}));
}

}  // namespace

class TestServerWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serverCardRules_data();
    void serverCardRules();
    void serverCardButton_data();
    void serverCardButton();
    void statusCardTraffic_data();
    void statusCardTraffic();
    void premiumButtonLeadsToTheSubscriptionScreen_data();
    void premiumButtonLeadsToTheSubscriptionScreen();
    void payingUserIsNotSoldTo_data();
    void payingUserIsNotSoldTo();
};

// Badge and bar treat a missing payment type differently. The badge takes it as free, while the
// bar is green only for "free" and otherwise goes by availability: Rome has no type and is
// available, so it gets a "Free" badge with a blue bar.
void TestServerWidgets::serverCardRules_data() {
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QColor>("badgeColor");
    QTest::addColumn<QColor>("avatarColor");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QColor>("barColor");
    QTest::addColumn<double>("barValue");
    QTest::addColumn<QString>("initial");

    // Badge texts in the light look's shades of the named colours, which read on the card.
    const QColor red("#C62828");
    const QColor green("#2E7D32");
    const QColor grey("#616161");
    QTest::newRow("paid, available")
        << QByteArray(R"({"name":"berlin","server_Payment_type":"paid","available":true,
                          "traffic_used":25,"traffic_limit":100})")
        << "OPEN" << kBlack << kBlue << true << kBlue << 0.25 << "B";
    QTest::newRow("paid, not available")
        << QByteArray(R"({"name":"Paris","server_Payment_type":"paid","available":false,
                          "traffic_used":50,"traffic_limit":100})")
        << "LOCKED" << red << kGrey << false << kOrange << 0.5 << "P";
    // The text "true" does not count as the boolean true, so this server is expected to be locked.
    // It has no traffic fields either, which must give an empty bar.
    QTest::newRow("paid, available as the text true")
        << QByteArray(R"({"name":"Oslo","server_Payment_type":"paid","available":"true"})")
        << "LOCKED" << red << kGrey << false << kOrange << 0.0 << "O";
    // 300 of 100 would be 3.0; the bar value is capped at 1.0.
    QTest::newRow("free") << QByteArray(
                                 R"({"name":"Tokyo","server_Payment_type":"free","available":true,
                          "traffic_used":300,"traffic_limit":100})")
                          << "Free" << green << kGreen << true << kGreen << 1.0 << "T";
    // Under maintenance: marked, and not offered for a connect.
    QTest::newRow("free, not available")
        << QByteArray(R"({"name":"Lima","server_Payment_type":"free","available":false})")
        << "Unavailable" << grey << kGrey << false << kGreen << 0.0 << "L";
    // A limit of 0 must give 0.0, not the result of dividing 10 by 0.
    QTest::newRow("no payment type, available")
        << QByteArray(R"({"name":"Rome","available":true,"traffic_used":10,"traffic_limit":0})")
        << "Free" << green << kGreen << true << kBlue << 0.0 << "R";
    // Everything is at its fallback: no availability counts as not available, -5 of 10 would be
    // -0.5 and is raised to 0.0, and a server without a name gets "?" as its initial.
    QTest::newRow("no payment type, not available, no name")
        << QByteArray(R"({"server_Payment_type":"","traffic_used":-5,"traffic_limit":10})")
        << "Unavailable" << grey << kGrey << false << kOrange << 0.0 << "?";
}

void TestServerWidgets::serverCardRules() {
    QFETCH(QByteArray, server);
    QFETCH(QString, badge);
    QFETCH(QColor, badgeColor);
    QFETCH(QColor, avatarColor);
    QFETCH(bool, selectable);
    QFETCH(QColor, barColor);
    QFETCH(double, barValue);
    QFETCH(QString, initial);
    // The card is selected in each row, so the rows differ only in the server they show.
    Widget card("ServerListCard", {{"server", serverValue(server)}, {"selected", true}});

    QCOMPARE(card.child("serverBadge")->property("text").toString(), badge);
    QCOMPARE(card.child("serverBadge")->property("color").value<QColor>(), badgeColor);
    QCOMPARE(card.child("serverAvatar")->property("color").value<QColor>(), avatarColor);
    QCOMPARE(card["selectable"].toBool(), selectable);
    QCOMPARE(card.child("serverToggle")->isEnabled(), selectable);
    QCOMPARE(card.child("serverUsageBar")->property("fillColor").value<QColor>(), barColor);
    // QCOMPARE allows doubles a tiny relative difference, which is none at all around zero, so the
    // rows expecting 0.0 need exactly that.
    QCOMPARE(card.child("serverUsageBar")->property("value").toDouble(), barValue);
    // The letter is read from the first item found below the avatar, not by name. Another item
    // placed ahead of it in the QML would be read in its place.
    QCOMPARE(card.child("serverAvatar")->findChild<QQuickItem*>()->property("text").toString(),
             initial);
    // Every badge in capitals; a locked server says what to do.
    QCOMPARE(card.child("serverBadge")->property("font").value<QFont>().capitalization(),
             QFont::AllUppercase);
    QCOMPARE(card.child("lockedHint")->isVisible(), badge == QLatin1String("LOCKED"));
}

// Only a card that is both selected and running says "Stop". A connection running on another
// server leaves this card at "Connect".
void TestServerWidgets::serverCardButton_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("selected, stopped") << true << false << "Connect" << true;
    QTest::newRow("selected, running") << true << true << "Stop" << true;
    // Any card's "Connect" selects that card and connects to it.
    QTest::newRow("not selected, stopped") << false << false << "Connect" << true;
    QTest::newRow("not selected, running") << false << true << "Connect" << true;
}

void TestServerWidgets::serverCardButton() {
    QFETCH(bool, selected);
    QFETCH(bool, running);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    Widget card("ServerListCard",
                {{"server", serverValue(R"({"name":"Open","server_Payment_type":"paid",
                                            "available":true})")},
                 {"selected", selected},
                 {"running", running}});

    QCOMPARE(card.child("serverToggle")->property("text").toString(), label);
    QCOMPARE(card.child("serverToggle")->isEnabled(), enabled);
    QCOMPARE(card["raise"].toDouble() == 8.0, selected);

    // The selected card toggles its connection; another one asks to connect to it.
    QSignalSpy toggle(card.item(), SIGNAL(toggleRequested()));
    // The signals are declared in QML and have no C++ member to point to, so the spies name them
    // as strings.
    QSignalSpy connectTo(card.item(), SIGNAL(connectRequested()));
    // Emits the button's signal directly, as the card has no window to receive a mouse click. The
    // handlers run within this call, so the counts can be compared straight after it.
    QMetaObject::invokeMethod(card.child("serverToggle"), "clicked");
    QCOMPARE(toggle.count(), selected ? 1 : 0);
    QCOMPARE(connectTo.count(), selected ? 0 : 1);
}

void TestServerWidgets::statusCardTraffic_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<double>("used");
    QTest::addColumn<QVariant>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("barValue");
    QTest::addColumn<QColor>("barColor");
    // A variant holding nullptr reaches QML as null, whereas a default-made QVariant would arrive
    // as undefined.
    const QVariant none = QVariant::fromValue(nullptr);
    QTest::newRow("guest") << false << 0.0 << none << "Guest mode" << 0.0 << kGreen;
    QTest::newRow("no traffic") << true << 0.0 << QVariant(1000) << "Traffic Used: 0.00 MB" << 0.0
                                << kGreen;
    QTest::newRow("no limit") << true << 1572864.0 << none << "Traffic Used: 1.50 MB" << 0.0
                              << kGreen;
    QTest::newRow("limit 0") << true << 10.0 << QVariant(0) << "Traffic Used: 0.00 MB" << 0.0
                             << kGreen;
    QTest::newRow("just under 70 %")
        << true << 699.0 << QVariant(1000) << "Traffic Used: 0.00 MB" << 0.699 << kGreen;
    QTest::newRow("70 %") << true << 7340032.0 << QVariant(10485760) << "Traffic Used: 7.00 MB"
                          << 0.7 << kOrange;
    QTest::newRow("just under 95 %")
        << true << 949.0 << QVariant(1000) << "Traffic Used: 0.00 MB" << 0.949 << kOrange;
    QTest::newRow("95 %") << true << 9961472.0 << QVariant(10485760) << "Traffic Used: 9.50 MB"
                          << 0.95 << kRed;
    QTest::newRow("over the limit")
        << true << 3000.0 << QVariant(1000) << "Traffic Used: 0.00 MB" << 1.0 << kRed;
}

void TestServerWidgets::statusCardTraffic() {
    QFETCH(bool, signedIn);
    QFETCH(double, used);
    QFETCH(QVariant, limit);
    QFETCH(QString, text);
    QFETCH(double, barValue);
    QFETCH(QColor, barColor);
    Widget card("HomeStatusCard", {{"user", signedIn ? userValue() : QVariant::fromValue(nullptr)},
                                   {"usedTraffic", used},
                                   {"trafficLimit", limit}});

    QCOMPARE(card.child("trafficText")->property("text").toString(), text);
    QCOMPARE(card.child("trafficBar")->property("value").toDouble(), barValue);
    QCOMPARE(card.child("trafficBar")->property("fillColor").value<QColor>(), barColor);
}

// The subscription state decides, not the plan: the free account is signed in with plan_id 2 as
// well and is still offered "Get Premium". An active one is named after the plan whose id matches,
// and falls back to "Current Plan" when the list cannot be had.
void TestServerWidgets::payingUserIsNotSoldTo_data() {
    QTest::addColumn<QString>("subscription");
    QTest::addColumn<QString>("plans");  // the answer of /api/plans
    QTest::addColumn<QString>("text");
    const QString plans = R"([{"id":1,"name":"Free","price_cents":0},)"
                          R"({"id":2,"name":"Premium Monthly","price_cents":999}])";
    QTest::newRow("free account") << "free" << plans << "Get Premium";
    QTest::newRow("active plan") << "active" << plans << "Premium Monthly";
    QTest::newRow("active plan, plans unreachable") << "active"
                                                    << ""
                                                    << "Current Plan";
}

// A paying user is shown the plan, not sold one: on the home page and on the server screen.
void TestServerWidgets::payingUserIsNotSoldTo() {
    QFETCH(QString, subscription);
    QFETCH(QString, plans);
    QFETCH(QString, text);
    UiFixture f;
    f.serveServers(Json::array());
    // An empty plans column stands for a failing server and becomes a 503 with an HTML body. The
    // reply is registered before sign-in and display, so it is in place whenever the plans are
    // requested.
    f.backend.on("GET", "/api/plans",
                 plans.isEmpty() ? testing::TestHttpServer::Reply{503, "<html></html>", "text/html"}
                                 : testing::TestHttpServer::Reply{200, plans.toStdString()});
    f.signIn({{"id", 7}, {"plan_id", 2}, {"subscription", subscription.toStdString()}});
    f.show(
        "ColumnLayout { anchors.fill: parent\n"
        "    PremiumButtonWidget {}\n"
        "    AnimatedHomeScreen { Layout.fillWidth: true; Layout.fillHeight: true } }");

    // The plan's name depends on a reply from the server, hence the wait. The upgrade button is
    // then checked once, after the text has settled.
    QTRY_COMPARE(f.item("premiumButton")->property("text").toString(), text);
    QCOMPARE(f.item("upgradeButton")->isVisible(), subscription != u"active");
}

void TestServerWidgets::premiumButtonLeadsToTheSubscriptionScreen_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("signsInOnTheWay");
    QTest::addColumn<QString>("lastPage");
    QTest::newRow("signed in") << true << false << "subscriptionScreen";
    QTest::newRow("guest who signs in") << false << true << "subscriptionScreen";
    QTest::newRow("guest who goes back") << false << false << "homePage";
}

void TestServerWidgets::premiumButtonLeadsToTheSubscriptionScreen() {
    QFETCH(bool, signedIn);
    QFETCH(bool, signsInOnTheWay);
    QFETCH(QString, lastPage);
    UiFixture f;
    if (signedIn)
        f.signIn({{"id", 7}});
    f.show("PremiumButtonWidget { anchors.centerIn: parent }");

    f.click("premiumButton");
    // Both guest rows go through the sign-in page and leave it by its back button. Whether the
    // user signed in meanwhile decides if that leads on to the subscription screen or back to the
    // home page.
    if (!signedIn) {
        QTRY_COMPARE(f.currentPage(), QStringLiteral("signInPage"));
        if (signsInOnTheWay)
            f.signIn({{"id", 7}});
        f.click("backButton");
    }

    QTRY_COMPARE(f.currentPage(), lastPage);
    // The sign-in page's closing is handled on the next turn of the event loop.
    QTest::qWait(50);
    // Compared a second time because the wait above succeeds the moment the page matches, even if
    // a late step would still move on to another one.
    QCOMPARE(f.currentPage(), lastPage);
    // Signing in on the way makes a fresh home page, whose start-up work must end before the
    // state it works on goes with the fixture.
    if (signsInOnTheWay) {
        QTRY_VERIFY_WITH_TIMEOUT(
            f.item(QStringLiteral("vpnHomePage"))->property("startUpFinished").toBool(), 20000);
    }
}

QTEST_MAIN(TestServerWidgets)
#include "tst_server_widgets.moc"
