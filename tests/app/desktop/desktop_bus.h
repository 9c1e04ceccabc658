#pragma once

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

#include "tests/app/services/keyring_session.h"

namespace vesk::testing {

// A private session bus with the desktop's stand-ins on it (vesk_standin_desktop_bus: a tray
// host and a notification service that print what they are told), and a connection of the
// test's own to ask the program's objects on the bus. Start it before anything in the process
// uses the session bus: it becomes the process's session bus.
class DesktopBus {
public:
    DesktopBus();
    ~DesktopBus();

    // Empty on success, else what went wrong.
    QString start();
    // Lines the stand-ins printed since the last call ("item …", "notify …").
    QStringList takeLines();
    // Waits until a line starting with `prefix` arrives; the line, or empty.
    QString waitForLine(const QString& prefix, int limitMs = 10000);
    // Sends `call` from the test's connection and waits for the answer while the event loop
    // runs (the program's objects answer on this thread).
    QDBusMessage call(const QDBusMessage& call);

private:
    KeyringSession session_;
    std::unique_ptr<QProcess> standIn_;
    QStringList lines_;
    std::unique_ptr<QDBusConnection> probe_;
};

}  // namespace vesk::testing
