#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"
#include "host/platform/instance_lock.h"
#include "host/platform/paths.h"

#ifdef _WIN32
#include "host/platform/elevated_relaunch.h"
#include "host/platform/elevation.h"
#include "host/windows/windows_desktop.h"
#else
#include "host/termination_signals.h"
#endif

namespace {

#ifdef _WIN32
// Development, tests and benchmarks run the window without administrator rights; the tunnel
// then cannot come up, everything else works.
bool elevationSkipped() {
    const char* value = std::getenv("VESK_SKIP_ELEVATION");
    return value && std::strcmp(value, "1") == 0;
}

// The core's files, the log and the lock live beside the executable.
std::string hostFolder() {
    return vesk::platform::ExecutableFolder();
}
#else
// The window runs as the desktop user; its files (log, prepared configuration, lock) live in
// the user's data folder, readable by the user alone. Empty when it cannot be made.
std::string hostFolder() {
    vesk::nameApplication();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return folder.toStdString();
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The tunnel core and the helper service need administrator rights; everything this
    // process starts inherits them.
    if (!elevationSkipped() && !vesk::platform::IsElevated())
        return vesk::platform::RelaunchElevated(argc, argv);
#endif
    // On Linux the privileged helper service runs the core: the window needs no rights.
    const std::string folder = hostFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "vesk_vpn: cannot make the data folder.\n");
        return 1;
    }

    // A second host would start a second core on the same files and stop the first one's.
    const auto instance = vesk::platform::InstanceLock::Acquire(folder);
    if (!instance) {
        std::fprintf(stderr, "vesk_vpn: Vesk VPN is already running.\n");
        return 3;
    }

#ifdef _WIN32
    vesk::host::WindowsDesktop desktop;
#endif
    QGuiApplication application(argc, argv);
    vesk::host::WorkerMessenger messenger;
    // Destroyed before the messenger: a running tunnel core is stopped on the way out.
    vesk::host::NativeHost nativeHost(messenger, vesk::host::NativeHostOptions::Defaults(folder));
#ifdef _WIN32
    return vesk::appMain(messenger, [&desktop](QWindow& window) { desktop.prepare(window); });
#else
    // A logout's SIGTERM leaves the network as the close button does.
    vesk::host::QuitOnTerminationSignals();
    // The desktop draws the title bar in its own theme.
    return vesk::appMain(messenger);
#endif
}
