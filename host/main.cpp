#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/desktop/instance_hand_over.h"
#include "app/desktop/main_window.h"
#include "app/main.h"
#include "app/utils/failure.h"
#include "app/utils/private_file.h"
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
    if (folder.isEmpty())
        return {};
    try {
        vesk::preparePrivateFolder(folder);
    } catch (const vesk::Failure& failure) {
        std::fprintf(stderr, "vesk_vpn: %s\n", failure.what());
        return {};
    }
    return folder.toStdString();
}
#endif

// A second start hands its arguments to the running host, which shows its window, and ends.
int handOverToRunningHost(int argc, char** argv, const std::string& folder) {
    QCoreApplication application(argc, argv);
    if (vesk::InstanceHandOver::handOver(QString::fromStdString(folder),
                                         application.arguments().mid(1)))
        return 0;
    std::fprintf(stderr, "vesk_vpn: Vesk VPN is already running but does not answer.\n");
    return 3;
}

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
    vesk::platform::InstanceLock::Refusal refusal{};
    const auto instance = vesk::platform::InstanceLock::Acquire(folder, &refusal);
    if (!instance && refusal == vesk::platform::InstanceLock::Refusal::fileInTheWay) {
        std::fprintf(
            stderr,
            "vesk_vpn: another file is in the way: %s is not a lock file of this "
            "user's (a link, a folder or another user's file); move it away.\n",
            vesk::platform::JoinPath(folder, vesk::platform::InstanceLock::kLockFileName).c_str());
        return 1;
    }
    if (!instance)
        return handOverToRunningHost(argc, argv, folder);

#ifdef _WIN32
    vesk::host::WindowsDesktop desktop;
#endif
    // Widgets for the tray icon and its menu; the window itself is Qt Quick.
    QApplication application(argc, argv);
    vesk::InstanceHandOver handOver(QString::fromStdString(folder));
    QObject::connect(&handOver, &vesk::InstanceHandOver::arrived,
                     [] { vesk::bringMainWindowToFront(); });
    handOver.listen();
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
