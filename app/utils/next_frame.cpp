#include "app/utils/next_frame.h"

#include <qcorosignal.h>
#include <qcorotimer.h>
#include <QGuiApplication>
#include <QQuickWindow>

#include <chrono>

namespace vesk {

QCoro::Task<> nextFrame() {
    using namespace std::chrono_literals;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        if (!quickWindow || !quickWindow->isExposed())
            continue;
        quickWindow->update();
        // Bounded: a window that stops rendering must not hold the caller forever.
        co_await qCoro(quickWindow, &QQuickWindow::frameSwapped, 250ms);
        co_return;
    }
    co_await QCoro::sleepFor(0ms);
}

}  // namespace vesk
