#include "app/utils/next_frame.h"

#include <qcorotimer.h>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>

namespace vesk {

QCoro::Task<> nextFrame() {
    using namespace std::chrono_literals;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        if (!quickWindow || !quickWindow->isExposed())
            continue;
        quickWindow->update();
        // frameSwapped comes from the render thread, and a second frame may be swapped before
        // the first notice arrives here: the notices go to `swapped`, whose end drops any still
        // on their way. Bounded: a window that stops rendering must not hold the caller forever.
        QTimer swapped;
        swapped.setSingleShot(true);
        QObject::connect(
            quickWindow, &QQuickWindow::frameSwapped, &swapped, [&swapped] { swapped.start(0ms); },
            Qt::QueuedConnection);
        swapped.start(250ms);
        co_await swapped;
        co_return;
    }
    co_await QCoro::sleepFor(0ms);
}

}  // namespace vesk
