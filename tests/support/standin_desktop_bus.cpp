// The desktop's side of the session bus, for tests of the tray icon and the notifications:
//   vesk_standin_desktop_bus
// Owns org.kde.StatusNotifierWatcher (a tray host is said to be there; every item that
// registers is printed as "item <service>") and org.freedesktop.Notifications (every
// notification is printed as "notify <application>\t<summary>\t<body>"), on the bus of
// DBUS_SESSION_BUS_ADDRESS. Prints "ready" once both names are owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

// Flushes after each line: stdout to a pipe is buffered in blocks, and a test reading it would
// otherwise wait for lines already printed.
void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The bus sees this object's slots, signals and properties under the interface name in
// Q_CLASSINFO; without it Qt would make one up from the class name, and clients would not find
// their methods.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        // Stored before it is announced, so whoever reads the items property after the line or the
        // signal finds the new one. An item registering twice is listed twice.
        items_ << service;
        say(QStringLiteral("item ") + service);
        Q_EMIT StatusNotifierItemRegistered(service);
    }
    // Accepted without effect, as the host property is already true.
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public Q_SLOTS:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    // Qt sends the return value first and then the reference parameters, so the reply carries
    // name, vendor, version and specification version in that order.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("Vesk tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("standin");
    }
    // The parameter types form the D-Bus signature callers use, so unused ones stay, unnamed. Ids
    // count up from 1, as 0 is not a valid notification id, and a request to replace an earlier
    // notification also gets a new one.
    uint Notify(const QString& application, uint, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        // The three texts go in with one arg call, so a "%1" inside a summary is printed as it is.
        say(QStringLiteral("notify %1\t%2\t%3").arg(application, summary, body));
        return ++last_;
    }
    void CloseNotification(uint) {}

private:
    uint last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    Notifications notifications;
    const auto everything = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                            QDBusConnection::ExportAllSignals;
    // The objects are registered before the names: a client may call as soon as a name appears,
    // and must find the object there.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, everything) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            everything) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "standin_desktop_bus: %s\n",
                     bus.lastError().message().toUtf8().constData());
        return 1;
    }
    say(QStringLiteral("ready"));
    return application.exec();
}

#include "standin_desktop_bus.moc"
