#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QQuickWindow;

namespace vesk::bench {

// Watches the application's Qt Quick window and tells, on the GUI thread, the moment the first
// frame showing the item named `itemName` (visible, not just built) reached the screen (any
// first frame when the name is empty), as steady-clock nanoseconds. Installed before the
// window is built.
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
};

}  // namespace vesk::bench
