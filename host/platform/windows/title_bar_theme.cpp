/*
 * Reads the user's light or dark choice for apps from the registry and passes it to the window
 * manager for one window's title bar. Nothing is remembered between calls: a caller asks
 * AnnouncesThemeChange about each window message and applies the theme again when it answers true.
 */
#include "host/platform/windows/title_bar_theme.h"

#include <dwmapi.h>

#include <cwchar>

namespace vesk::platform {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkMode = 20;

}  // namespace

std::optional<bool> AppsUseDarkTheme() {
    DWORD lightTheme = 1;
    DWORD size = sizeof lightTheme;
    if (::RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return lightTheme == 0;
}

bool ApplyTitleBarTheme(HWND window) {
    const std::optional<bool> dark = AppsUseDarkTheme();
    if (!dark)
        return false;
    const BOOL value = *dark ? TRUE : FALSE;
    return SUCCEEDED(::DwmSetWindowAttribute(window, kImmersiveDarkMode, &value, sizeof value));
}

bool AnnouncesThemeChange(UINT message, LPARAM lParam) {
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // For other messages lParam need not be a pointer, so it is read as text only after the
    // message and null checks below.
    const auto* area = reinterpret_cast<const wchar_t*>(lParam);
    return message == WM_SETTINGCHANGE && area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

}  // namespace vesk::platform
