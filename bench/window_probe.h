#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QQuickWindow;

namespace vesk::bench {

// Steady-clock nanoseconds, the clock every figure of the window benchmark is taken on.
qint64 steadyNow();

// Tells when the first frame of `window` whose scene was synchronised after `condition` held
// reached the screen: `condition` is checked on the GUI thread before each frame, `presented`
// carries the steady-clock time of the swap (taken where the frame is presented, possibly on
// the render thread) and arrives on the GUI thread.
class PresentedWhen : public QObject {
    Q_OBJECT

public:
    PresentedWhen(QQuickWindow& window, std::function<bool()> condition);
    ~PresentedWhen() override;

Q_SIGNALS:
    void presented(qint64 steadyNs);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QList<QMetaObject::Connection> connections_;
};

// Watches the application's Qt Quick window and tells, on the GUI thread, the moment the first
// frame showing the item named `itemName` (visible, not just built) reached the screen (any
// first frame when the name is empty). Installed before the window is built.
class WindowProbe : public QObject {
    Q_OBJECT

public:
    WindowProbe(QString itemName, std::function<void(qint64 swappedAt, QQuickWindow&)> onFrame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QString itemName_;
    std::function<void(qint64, QQuickWindow&)> onFrame_;
    QQuickWindow* watched_ = nullptr;
    std::unique_ptr<PresentedWhen> firstFrame_;
};

}  // namespace vesk::bench
