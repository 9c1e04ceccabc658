#pragma once

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace vesk {

class LanguageManager;

// The interface: a QML engine that shows the ThemeController's language and reaches the shared
// state objects (made before it, kept until after it), and the main window built from Main.qml. The
// window is built hidden; whoever loads it shows it, so that it appears only with its whole
// interface in place.
class AppWindow {
public:
    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The main window, or null when it cannot be built (the reasons went to the log).
    QQuickWindow* load();

    QQmlApplicationEngine& engine() { return *engine_; }

private:
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<LanguageManager> languages_;
};

}  // namespace vesk
