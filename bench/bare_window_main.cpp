// The bare window the window benchmark compares the client with: a Qt Quick Controls Material
// window showing one label, as small as a Qt Quick application gets.
//
//   bench_bare_window startup|cpu CACHE
//
// CACHE is the cache folder (compiled shaders), the same as the client's.
// Prints the figures of process_figures.h; for "cpu" its label then counts the seconds, as
// the client's connection time does.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "bench/process_figures.h"
#include "bench/window_probe.h"

namespace {

const char kBareWindow[] = R"(
import QtQuick
import QtQuick.Controls.Material
ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    Label {
        anchors.centerIn: parent
        text: "Vesk-VPN " + seconds
    }
    // Ticks like the client's connection time, once measuring starts.
    property int seconds: 0
    property alias ticking: tick.running
    Timer {
        id: tick
        interval: 1000
        repeat: true
        onTriggered: seconds++
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
    const bool thenCpu = argc > 1 && std::strcmp(argv[1], "cpu") == 0;
    if (argc > 2)
        setenv("XDG_CACHE_HOME", argv[2], 1);
    QGuiApplication application(argc, argv);
    vesk::bench::WindowProbe probe(QString(), [thenCpu](qint64 presentedAt, QQuickWindow& window) {
        std::function<void()> then;
        if (thenCpu) {
            then = [&window] {
                window.setProperty("ticking", true);
                vesk::bench::measureCpuThenQuit();
            };
        }
        vesk::bench::reportStartFigures(presentedAt, std::move(then));
    });
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(kBareWindow);
    return QGuiApplication::exec();
}
