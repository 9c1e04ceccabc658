// The tray icon as the desktop sees it: on a private session bus with a stand-in tray host,
// the icon registers, its menu (read and clicked over D-Bus, as a tray host does) connects and
// disconnects through the real state machine, and its icon and tooltip follow the state.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include "app/desktop/tray_icon.h"
#include "app/providers/vpn_provider.h"
#include "tests/app/desktop/desktop_bus.h"
#include "tests/app/ui/ui_fixture.h"
#include "tests/support/await_task.h"

using vesk::TrayIcon;
using vesk::testing::DesktopBus;
using vesk::testing::UiFixture;

namespace {

const vesk::Json kServer = {{"id", 1},
                            {"name", "Alpha"},
                            {"host", "alpha.example"},
                            {"port", 443},
                            {"server_Payment_type", "free"}};

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// An id of 0 stands for "not found": it is the id of the menu's root, which readLayout leaves out.
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
};

// One entry of a com.canonical.dbusmenu layout, (ia{sv}av), with its children after it.
void readLayout(const QDBusArgument& layout, QList<MenuEntry>& entries) {
    int id = 0;
    QVariantMap properties;
    // A QDBusArgument is read like a stream: the fields have to be taken in the order of the
    // signature, and each begin needs its matching end, or the reads after it go wrong.
    layout.beginStructure();
    layout >> id >> properties;
    // Skips the root, separators and hidden entries. dbusmenu leaves out properties that have
    // their default value, so a missing "visible" or "enabled" has to be read as true.
    if (id != 0 && properties.value(QStringLiteral("type")).toString() != "separator" &&
        properties.value(QStringLiteral("visible"), true).toBool()) {
        entries.append({id, properties.value(QStringLiteral("label")).toString(),
                        properties.value(QStringLiteral("enabled"), true).toBool()});
    }
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        // Each child comes wrapped in a variant that holds the same structure again, hence the
        // recursion. A parent is appended before its children, so the list follows the menu from
        // top to bottom.
        readLayout(qvariant_cast<QDBusArgument>(child.variant()), entries);
    }
    layout.endArray();
    layout.endStructure();
}

}  // namespace

// Plays the tray host's part over D-Bus: the tests read the icon's properties and menu and send
// clicks through the bus, and check the result on the fixture or on the bus. The bus lasts for the
// whole run, while the client and icon are new for each test.
class TestTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TestTrayIcon(DesktopBus& bus) : bus_(bus) {}

private Q_SLOTS:
    void init();
    void cleanup();

    void registersWithTheTrayHostAndListsItsMenu();
    void menuConnectsAndDisconnectsAndTheIconFollows();
    void failedConnectShowsAsAnError();
    void clickAsksToShowOrHideTheWindow();

private:
    QVariant itemProperty(const QString& name);
    QList<MenuEntry> menu();
    MenuEntry entry(const QString& label);
    void click(const MenuEntry& entry);
    // The tooltip's title and the icon's pixels as the tray host reads them.
    QString toolTip();
    QByteArray iconPixels();
    void selectServer();

    DesktopBus& bus_;
    std::unique_ptr<UiFixture> fixture_;
    std::unique_ptr<TrayIcon> tray_;
    QString service_;
};

void TestTrayIcon::init() {
    fixture_ = std::make_unique<UiFixture>();
    QVERIFY(TrayIcon::available());
    tray_ = std::make_unique<TrayIcon>(*fixture_->vpn, *fixture_->auth);
    const QString registered = bus_.waitForLine(QStringLiteral("item "));
    QVERIFY2(!registered.isEmpty(), "the tray icon did not register with the tray host");
    // Cuts off "item " with its five characters: "item :1.7" would give ":1.7".
    service_ = registered.mid(5);
}

void TestTrayIcon::cleanup() {
    // The icon was built on the fixture's vpn and auth objects, so it has to go before them.
    tray_.reset();
    fixture_.reset();
}

// Get returns the value inside a variant, which is unwrapped here. An error answer gives an
// invalid QVariant, from which the callers' casts make empty values.
QVariant TestTrayIcon::itemProperty(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kItemInterface << name;
    const QDBusMessage reply = bus_.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

// Asks the icon for its menu path and the whole layout on each call, so the result is the menu at
// that moment and not a stored copy.
QList<MenuEntry> TestTrayIcon::menu() {
    const QString path =
        qvariant_cast<QDBusObjectPath>(itemProperty(QStringLiteral("Menu"))).path();
    QDBusMessage getLayout = QDBusMessage::createMethodCall(
        service_, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for all levels, and an empty list of names asks for all
    // properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus_.call(getLayout);
    QList<MenuEntry> entries;
    // A good answer holds the layout's revision and the layout itself. An error answer does not
    // have these two, and the list stays empty.
    if (reply.arguments().size() == 2)
        readLayout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), entries);
    return entries;
}

// Fetches the menu anew, so it can be repeated inside QTRY_VERIFY until a change shows. An unknown
// label gives the default entry, and its id of 0 is what tells it apart.
MenuEntry TestTrayIcon::entry(const QString& label) {
    for (const MenuEntry& candidate : menu()) {
        if (candidate.label == label)
            return candidate;
    }
    return {};
}

void TestTrayIcon::click(const MenuEntry& entry) {
    const QString path =
        qvariant_cast<QDBusObjectPath>(itemProperty(QStringLiteral("Menu"))).path();
    QDBusMessage event = QDBusMessage::createMethodCall(
        service_, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    // The types have to match the signature isvu: the data needs the QDBusVariant wrapper to
    // travel as a variant, and the timestamp has to be unsigned.
    event << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << uint(0);
    // The answer only says that the event was received. What the click sets off may still be under
    // way, so the tests wait for its effect.
    bus_.call(event);
}

QString TestTrayIcon::toolTip() {
    // (sa(iiay)ss): icon name, icon pixmaps, title, text.
    const QDBusArgument value =
        qvariant_cast<QDBusArgument>(itemProperty(QStringLiteral("ToolTip")));
    QString iconName, title, text;
    value.beginStructure();
    value >> iconName;
    // The pixmaps are not needed, but they have to be read through because the title comes after
    // them.
    value.beginArray();
    while (!value.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        value.beginStructure();
        value >> width >> height >> pixels;
        value.endStructure();
    }
    value.endArray();
    value >> title >> text;
    value.endStructure();
    return title;
}

QByteArray TestTrayIcon::iconPixels() {
    // a(iiay): every size's pixels.
    const QDBusArgument value =
        qvariant_cast<QDBusArgument>(itemProperty(QStringLiteral("IconPixmap")));
    // The bytes of all sizes are joined, so a difference in any one of them makes two icons
    // unequal.
    QByteArray all;
    value.beginArray();
    while (!value.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        value.beginStructure();
        value >> width >> height >> pixels;
        value.endStructure();
        all += pixels;
    }
    value.endArray();
    return all;
}

// Saves a server and loads it as the selected one, as the tests that connect need it.
void TestTrayIcon::selectServer() {
    const vesk::VpnServer server = vesk::testing::serverFrom(kServer);
    vesk::testing::awaitTask(fixture_->vpn->saveServer(server));
    vesk::testing::awaitTask(fixture_->vpn->loadServer());
}

void TestTrayIcon::registersWithTheTrayHostAndListsItsMenu() {
    QStringList labels;
    for (const MenuEntry& entry : menu())
        labels << entry.label;
    QCOMPARE(labels, (QStringList{"Connect", "No server selected", "Show window", "Quit"}));
    QCOMPARE(toolTip(), QStringLiteral("Vesk VPN\nDisconnected"));

    selectServer();
    // The menu follows the provider's state through the event loop, so the entry may appear a
    // little later; a nonzero id means it is there.
    QTRY_VERIFY(entry(QStringLiteral("Server: Alpha")).id != 0);
    // This entry only shows which server is selected, so it must not be clickable.
    QVERIFY(!entry(QStringLiteral("Server: Alpha")).enabled);
    QCOMPARE(toolTip(), QStringLiteral("Vesk VPN\nDisconnected · Alpha"));
}

void TestTrayIcon::menuConnectsAndDisconnectsAndTheIconFollows() {
    selectServer();
    fixture_->allowConnect();
    // The answer to the access check has to be ready before the click, because the connect asks
    // for it.
    fixture_->answerAccess({{"can_start", true}});
    // Icons are compared with each other and not with stored images, so a changed drawing does not
    // break the test.
    const QByteArray disconnectedIcon = iconPixels();
    QVERIFY(!disconnectedIcon.isEmpty());

    click(entry(QStringLiteral("Connect")));
    QTRY_COMPARE(fixture_->vpn->stateName(), QStringLiteral("connected"));
    QVERIFY(fixture_->engine.calls.join('\n').contains("startVpnMethod"));
    // The tooltip is waited for before the icon is read, so that the tray has taken up the new
    // state by then.
    QTRY_COMPARE(toolTip(), QStringLiteral("Vesk VPN\nConnected · Alpha"));
    const QByteArray connectedIcon = iconPixels();
    QVERIFY(connectedIcon != disconnectedIcon);

    QTRY_VERIFY(entry(QStringLiteral("Disconnect")).enabled);
    click(entry(QStringLiteral("Disconnect")));
    QTRY_COMPARE(fixture_->vpn->stateName(), QStringLiteral("idle"));
    QTRY_COMPARE(toolTip(), QStringLiteral("Vesk VPN\nDisconnected · Alpha"));
    // The pixels have to be the same as at the start, so the icon depends on the state and not on
    // what happened before.
    QCOMPARE(iconPixels(), disconnectedIcon);
}

void TestTrayIcon::failedConnectShowsAsAnError() {
    selectServer();
    fixture_->allowConnect();
    fixture_->answerAccess({{"can_start", true}});
    // Set before the click, so that the access check passes and it is the engine's start that
    // fails.
    fixture_->engine.startFailure = QStringLiteral("the core refused");
    const QByteArray disconnectedIcon = iconPixels();

    click(entry(QStringLiteral("Connect")));
    QTRY_COMPARE(fixture_->vpn->stateName(), QStringLiteral("error"));
    QTRY_COMPARE(toolTip(), QStringLiteral("Vesk VPN\nConnection error · Alpha"));
    QVERIFY(iconPixels() != disconnectedIcon);
    // The pixels only show that the icon changed; this shows that it changed to the error look and
    // not to another one.
    QCOMPARE(tray_->look(), vesk::TrayLook::error);
}

// The two ways to the window have to stay apart: activating the icon asks to toggle it, while the
// menu entry asks to show it. Only the requests are checked, as no window exists here.
void TestTrayIcon::clickAsksToShowOrHideTheWindow() {
    QSignalSpy toggle(tray_.get(), &TrayIcon::toggleWindowRequested);
    QSignalSpy show(tray_.get(), &TrayIcon::showWindowRequested);
    QDBusMessage activate =
        QDBusMessage::createMethodCall(service_, QStringLiteral("/StatusNotifierItem"),
                                       kItemInterface, QStringLiteral("Activate"));
    // Activate takes a screen position as two integers; the values do not matter for this test.
    activate << 0 << 0;
    bus_.call(activate);
    QTRY_COMPARE(toggle.count(), 1);

    click(entry(QStringLiteral("Show window")));
    QTRY_COMPARE(show.count(), 1);
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Declared between the application and the test: the bus needs the event loop to start, and
    // the test with its icon has to be gone before the bus is.
    DesktopBus bus;
    if (const QString failure = bus.start(); !failure.isEmpty()) {
        qCritical("%s", qPrintable(failure));
        return 1;
    }
    TestTrayIcon test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tray_icon.moc"
