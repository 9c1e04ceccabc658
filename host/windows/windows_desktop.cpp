/*
 * Creates the title bar's theme follower, and defines the destructor where TitleBarTheme is a
 * complete type.
 */
#include "host/windows/windows_desktop.h"

#include "host/windows/title_bar_theme.h"

namespace vesk::host {

WindowsDesktop::WindowsDesktop() = default;

WindowsDesktop::~WindowsDesktop() = default;

void WindowsDesktop::prepare(QWindow& window) {
    titleBar_ = std::make_unique<TitleBarTheme>(window);
}

}  // namespace vesk::host
