#include "bench/window_bench_child.h"

#include <qcorotimer.h>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/detached_task.h"
#include "bench/process_figures.h"
#include "bench/window_probe.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"

namespace vesk::bench {
namespace {

// Connects to the selected server once start-up has chosen one and registered the device;
// retried, since both come from the backend some time after the first frame.
QCoro::Task<> connectWhenReady(VpnProvider* vpn, std::function<void()> connected) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (vpn->selectedServer() && !vpn->busy()) {
            co_await vpn->startVpn(std::nullopt, *vpn->selectedServer());
            if (vpn->state() == VpnViewState::connected) {
                // Measured once the connect's transitions have played out: the connected,
                // idle client with only the connection time ticking.
                co_await QCoro::sleepFor(std::chrono::seconds(3));
                connected();
                co_return;
            }
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    }
    std::fprintf(stderr, "bench: the client did not connect\n");
    QCoreApplication::exit(3);
}

}  // namespace

int runChild(int argc, char** argv) {
    if (argc < 8)
        return 2;
    const bool thenCpu = std::strcmp(argv[2], "cpu") == 0;
    const char* home = argv[3];
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        setenv(name, home, 1);
    setenv("XDG_CACHE_HOME", argv[7], 1);
    setenv("VESK_API_BASE_URL", argv[4], 1);

    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    host::NativeHostOptions options;
    options.engine.coreExecutable = argv[5];
    options.engine.configFolder = home;
    options.logFile = std::string(home) + "/runner_native.log";
    options.helperEndpoint = argv[6];
    options.readMachineId = [] { return std::optional<std::string>("bench-machine"); };
    host::WorkerMessenger messenger;
    host::NativeHost nativeHost(messenger, options);

    WindowProbe probe(
        QStringLiteral("vpnHomePage"), [thenCpu](qint64 presentedAt, QQuickWindow& window) {
            reportFrame(presentedAt, thenCpu, [&window](std::function<void()> measureCpu) {
                // A guest's first start offers the access code;
                // the user answers it.
                if (QObject* prompt = window.findChild<QObject*>(QStringLiteral("codeLoginDialog")))
                    QMetaObject::invokeMethod(prompt, "later");
                auto* vpn = qmlEngine(&window)->singletonInstance<VpnProvider*>(
                    qmlTypeId("Vesk", 1, 0, "VpnProvider"));
                detach(connectWhenReady(vpn, measureCpu));
            });
        });
    return appMain(messenger);
}

}  // namespace vesk::bench
