#pragma once

#include <memory>

#include <QObject>

class QQuickWindow;

namespace vesk {

class ConnectionNotifier;
class SharedState;
class TrayIcon;

// What the program adds to the desktop beside its window: the window's icon, notifications
// about the connection and, where the desktop shows one, the tray icon. With a tray, closing the
// window while the tunnel is up (and the user has not turned it off) hides the window and keeps the
// program running; the first time a notice says so. Made once the window has drawn its first frame,
// so that none of it holds the window back; gone before the window and the state.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(SharedState& state, QQuickWindow& window);
    ~DesktopShell() override;

    // Null where the desktop has no tray.
    TrayIcon* tray() const { return tray_.get(); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether a close of the window only hides it; tells the user the first time.
    bool keepRunningOnClose();
    void toggleWindow();

    SharedState& state_;
    QQuickWindow& window_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<ConnectionNotifier> notifier_;
};

}  // namespace vesk
