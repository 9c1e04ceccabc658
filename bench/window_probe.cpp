#include "bench/window_probe.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>

namespace vesk::bench {

WindowProbe::WindowProbe(QString itemName, std::function<void(qint64, QQuickWindow&)> onFrame)
    : itemName_(std::move(itemName)), onFrame_(std::move(onFrame)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowProbe::eventFilter(QObject* watched, QEvent* event) {
    if (!watched_) {
        if (auto* window = qobject_cast<QQuickWindow*>(watched))
            watch(window);
    }
    return QObject::eventFilter(watched, event);
}

void WindowProbe::watch(QQuickWindow* window) {
    watched_ = window;
    QCoreApplication::instance()->removeEventFilter(this);

    struct Shared {
        std::atomic<bool> itemInScene{false};
        std::atomic<bool> reported{false};
    };
    auto shared = std::make_shared<Shared>();
    if (itemName_.isEmpty())
        shared->itemInScene = true;
    // Checked on the GUI thread before each frame is synchronised to the renderer.
    connect(window, &QQuickWindow::afterAnimating, this, [this, window, shared] {
        if (shared->itemInScene)
            return;
        // Built ahead counts only once it is shown.
        const auto* item = window->findChild<QQuickItem*>(itemName_);
        shared->itemInScene = item != nullptr && item->isVisible();
    });
    // Emitted where the frame is presented, possibly on the render thread: only the time is
    // taken there.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, window, shared] {
            if (!shared->itemInScene || shared->reported.exchange(true))
                return;
            const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            QMetaObject::invokeMethod(
                this, [this, window, now] { onFrame_(now, *window); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

}  // namespace vesk::bench
