#pragma once

#include <memory>

class QWindow;

namespace vesk::host {

class TitleBarTheme;

// What a Windows GUI program sets up around its window: output to the console it was started
// from (or a new one under a debugger), COM for the window thread as a single-threaded
// apartment for as long as this object lives, and a title bar in the user's app theme.
// Created before the QGuiApplication and destroyed after it.
class WindowsDesktop {
public:
    WindowsDesktop();
    ~WindowsDesktop();
    WindowsDesktop(const WindowsDesktop&) = delete;
    WindowsDesktop& operator=(const WindowsDesktop&) = delete;

    // Before the main window is shown: its title bar follows the user's theme from now on.
    void prepare(QWindow& window);

private:
    bool comInitialized_ = false;
    std::unique_ptr<TitleBarTheme> titleBar_;
};

}  // namespace vesk::host
