#pragma once

#include <memory>

#include "host/platform/windows/com_apartment.h"
#include "host/platform/windows/console_output.h"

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
    // Set up in this order and released in reverse: console output, COM, the title bar.
    platform::ConsoleOutput console_ = platform::AttachConsoleOutput();
    platform::ComApartment com_;
    // Released before COM is.
    std::unique_ptr<TitleBarTheme> titleBar_;
};

}  // namespace vesk::host
