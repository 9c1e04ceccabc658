/*
 * Turns termination signals into an ordinary quit of the Qt event loop. The handler writes a byte
 * to one end of a socket pair, and a notifier on the other end calls quit from the loop, where Qt
 * calls are allowed.
 */
#include "host/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vesk::host {
namespace {

// The handler may only write a byte; the event loop reads it and quits.
int wakeUp[2] = {-1, -1};

void onTerminationSignal(int) {
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeUp[0], &byte, 1);
    errno = saved;
}

}  // namespace

void QuitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // The socket does not block, so this drains all pending bytes and then stops.
        while (::read(wakeUp[1], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace vesk::host
