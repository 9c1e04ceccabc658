#include "bench/window_probe.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>

namespace vesk::bench {

qint64 steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Steps of one frame, in the order the render loop takes them whatever thread renders: the
// condition seen before animating, then the scene synchronised, then the frame presented.
struct PresentedWhen::Shared {
    std::atomic<bool> conditionHeld{false};
    std::atomic<bool> synchronised{false};
    std::atomic<bool> reported{false};
};

PresentedWhen::PresentedWhen(QQuickWindow& window, std::function<bool()> condition)
    : shared_(std::make_shared<Shared>()) {
    auto shared = shared_;
    connections_ << connect(&window, &QQuickWindow::afterAnimating, this,
                            [shared, condition = std::move(condition)] {
                                if (!shared->conditionHeld && condition())
                                    shared->conditionHeld = true;
                            });
    // The frame being rendered when the condition came true was synchronised before it: only
    // a frame synchronised afterwards counts.
    connections_ << connect(
        &window, &QQuickWindow::beforeSynchronizing, this,
        [shared] {
            if (shared->conditionHeld)
                shared->synchronised = true;
        },
        Qt::DirectConnection);
    connections_ << connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this, shared] {
            if (!shared->synchronised || shared->reported.exchange(true))
                return;
            Q_EMIT presented(steadyNow());
        },
        Qt::DirectConnection);
    window.update();
}

PresentedWhen::~PresentedWhen() {
    // The render thread may be presenting a frame: it must not reach this object any more.
    for (const auto& connection : connections_)
        disconnect(connection);
}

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
    firstFrame_ = std::make_unique<PresentedWhen>(*window, [this, window] {
        if (itemName_.isEmpty())
            return true;
        // Built ahead counts only once it is shown.
        const auto* item = window->findChild<QQuickItem*>(itemName_);
        return item != nullptr && item->isVisible();
    });
    connect(firstFrame_.get(), &PresentedWhen::presented, this,
            [this, window](qint64 at) { onFrame_(at, *window); });
}

}  // namespace vesk::bench
