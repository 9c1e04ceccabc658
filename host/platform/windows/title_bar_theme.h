#pragma once

#include <windows.h>

#include <optional>

namespace vesk::platform {

// The user's Windows choice for apps, "AppsUseLightTheme" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize: true for dark (the value
// 0), false for light (any other value); none when it cannot be read (absent, not a DWORD).
std::optional<bool> AppsUseDarkTheme();

// Makes `window`'s title bar dark or light as that choice says. Answers false, leaving the title
// bar as the system draws it, when the choice cannot be read or the window takes no such setting.
bool ApplyTitleBarTheme(HWND window);

// Whether a top-level window message says the user's theme may have changed: the colourisation
// notice, or the settings notice of the immersive colour set that Windows sends when the
// light/dark choice for apps is switched.
bool AnnouncesThemeChange(UINT message, LPARAM lParam);

}  // namespace vesk::platform
