/*
 * Drives the real client inside the benchmark's child process by clicking it as a user would.
 * runChild turns the command line into environment variables and host options, installs a probe
 * and hands control to appMain. When the probe sees the first home page frame, the start figures
 * are reported and, in modes other than "startup", the detached coroutine measure takes over on
 * the event loop. It gets past the start-up work and the offer, clicks the power button and times
 * the frames. A step that fails throws Stop, which measure turns into exit code 3.
 */
#include "bench/window_bench_child.h"

#include <qcorosignal.h>
#include <qcorotimer.h>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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

using namespace std::chrono_literals;

// Holds a bare pointer, so `why` must outlive the throw; the callers here pass string literals.
struct Stop {
    const char* why;
};

// Clicks the middle of the item named `name`, as the mouse would.
void click(QQuickWindow& window, const QString& name) {
    auto* item = window.findChild<QQuickItem*>(name);
    if (!item)
        throw Stop{"no item to click"};
    // Mapping to scene coordinates takes in the item's position and its parents' transforms. The
    // click goes to the window, not the item, so something lying on top would receive it instead.
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, middle.toPoint());
}

// Polls every 50 ms, up to 1200 times, so it gives up after about 60 s. Each sleep returns to the
// event loop, without which the awaited state could not change. `condition` is a reference: the
// call must be awaited in the same expression, as the callers do, or the function made from their
// lambda is gone by the first resume.
QCoro::Task<> until(const std::function<bool()>& condition, const char* why) {
    for (int wait = 0; wait < 1200 && !condition(); ++wait)
        co_await QCoro::sleepFor(50ms);
    if (!condition())
        throw Stop{why};
}

// Clicks the power button and answers the milliseconds until the first frame that shows
// `reached` on screen.
QCoro::Task<double> clickUntilShown(QQuickWindow& window, VpnProvider& vpn, VpnViewState reached) {
    // Watching starts before the click so that no frame can slip by. The state must not be
    // `reached` yet, or a frame unrelated to the click would count.
    PresentedWhen shown(window, [&vpn, reached] { return vpn.state() == reached; });
    // Taken before the click is sent, so the time spent in the click's own handlers is part of the
    // figure.
    const qint64 clickedAt = steadyNow();
    click(window, QStringLiteral("powerTapTarget"));
    // Empty when no such frame came within 60 s.
    const auto presentedAt = co_await qCoro(&shown, &PresentedWhen::presented, 60s);
    if (!presentedAt)
        throw Stop{"the state was not reached"};
    // Nanoseconds to milliseconds in floating point: 12,500,000 ns gives 12.5.
    co_return (*presentedAt - clickedAt) / 1e6;
}

// The home page's start-up work done, the access-code offer declined, a server selected.
QCoro::Task<> readyToConnect(QQuickWindow& window, VpnProvider& vpn) {
    // Not checked for null: the probe has already found a visible item of this name before this
    // coroutine starts.
    QObject* page = window.findChild<QObject*>(QStringLiteral("vpnHomePage"));
    co_await until([page] { return page->property("startUpFinished").toBool(); },
                   "the start-up work did not finish");
    if (QObject* offer = window.findChild<QObject*>(QStringLiteral("codeLoginDialog"))) {
        // A popup counts as opened only after its enter transition, so the button is in its final
        // place when clicked.
        co_await until([offer] { return offer->property("opened").toBool(); },
                       "the access-code offer did not open");
        click(window, QStringLiteral("codeLaterButton"));
        // `visible` stays true through the exit transition; waiting for it keeps the popup from
        // catching the power button's click.
        co_await until([offer] { return !offer->property("visible").toBool(); },
                       "the access-code offer did not close");
    }
    co_await until([&vpn] { return vpn.selectedServer() && !vpn.busy(); }, "no server selected");
}

// The pointers are used across suspensions, so window and provider must outlive the coroutine.
// With `cpu` set, `cycles` is ignored.
QCoro::Task<> measure(QQuickWindow* window, VpnProvider* vpn, bool cpu, int cycles) {
    try {
        co_await readyToConnect(*window, *vpn);
        if (cpu) {
            co_await clickUntilShown(*window, *vpn, VpnViewState::connected);
            // Once the connect's transitions have played out: the connected, idle client
            // with only the connection time ticking.
            co_await QCoro::sleepFor(3s);
            // Quitting is left to this call, hence the return before exit(0).
            measureCpuThenQuit();
            co_return;
        }
        // Each cycle ends in idle again, which is what the next connecting click relies on. Zero
        // cycles exit at once with 0.
        for (int cycle = 0; cycle < cycles; ++cycle) {
            say("connected", co_await clickUntilShown(*window, *vpn, VpnViewState::connected));
            co_await QCoro::sleepFor(1s);
            say("idle", co_await clickUntilShown(*window, *vpn, VpnViewState::idle));
            co_await QCoro::sleepFor(1s);
        }
        QCoreApplication::exit(0);
    } catch (const Stop& stop) {
        std::fprintf(stderr, "bench: %s (state %s)\n", stop.why, qPrintable(vpn->stateName()));
        QCoreApplication::exit(3);
    }
}

}  // namespace

int runChild(int argc, char** argv) {
    // Seven arguments follow the program name, up to the cache folder in argv[7]; only the cycle
    // count in argv[8] may be absent.
    if (argc < 8)
        return 2;
    const std::string mode = argv[2];
    const int cycles = argc > 8 ? std::atoi(argv[8]) : 0;
    const char* home = argv[3];
    // The environment is set before Qt and the client start, since they may read it while
    // starting.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        setenv(name, home, 1);
    setenv("XDG_CACHE_HOME", argv[7], 1);
    setenv("VESK_API_BASE_URL", argv[4], 1);
    // A setting to try on the client alone ("NAME=value"), the bare window keeping its own.
    if (const char* setting = std::getenv("VESK_BENCH_CLIENT_ENV")) {
        const std::string assignment = setting;
        const auto equals = assignment.find('=');
        // Splits at the first '=': "A=b=c" sets A to "b=c". Text without '=' or with an empty name
        // is ignored.
        if (equals != std::string::npos && equals > 0)
            setenv(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1, 1);
    }

    // Qt sees the program name alone, not the benchmark's arguments. QGuiApplication keeps a
    // reference to this variable, so it must live as long as the application.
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

    // Needs the application object, on which it installs its event filter, and must exist before
    // appMain builds the window.
    WindowProbe probe(QStringLiteral("vpnHomePage"),
                      [&mode, cycles](qint64 presentedAt, QQuickWindow& window) {
                          std::function<void()> then;
                          if (mode != "startup") {
                              // Runs after the probe's callback has returned, so the mode and
                              // count are copied in.
                              then = [&window, cpu = mode == "cpu", cycles] {
                                  auto* vpn = qmlEngine(&window)->singletonInstance<VpnProvider*>(
                                      qmlTypeId("Vesk", 1, 0, "VpnProvider"));
                                  detach(measure(&window, vpn, cpu, cycles));
                              };
                          }
                          reportStartFigures(presentedAt, std::move(then));
                      });
    return appMain(messenger);
}

}  // namespace vesk::bench
