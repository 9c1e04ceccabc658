/*
 * Finds the main window by its object name among the application's top-level windows and brings it
 * forward.
 */
#include "app/desktop/main_window.h"

#include <QGuiApplication>
#include <QWindow>

namespace vesk {

QWindow* mainWindow() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->objectName() == QLatin1String("applicationWindow"))
            return window;
    }
    return nullptr;
}

void bringMainWindowToFront() {
    QWindow* window = mainWindow();
    if (!window)
        return;
    // showNormal would also undo a maximized state, so it is kept for a minimized window.
    if (window->windowState() & Qt::WindowMinimized)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->requestActivate();
}

}  // namespace vesk
