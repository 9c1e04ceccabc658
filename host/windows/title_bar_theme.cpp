#include "host/windows/title_bar_theme.h"

#include <windows.h>

#include <dwmapi.h>

#include <QCoreApplication>

namespace vesk::host {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkMode = 20;

}  // namespace

TitleBarTheme::TitleBarTheme(QWindow& window) : window_(&window) {
    apply();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TitleBarTheme::~TitleBarTheme() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool TitleBarTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG" || !window_)
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED &&
        msg->hwnd == reinterpret_cast<HWND>(window_->winId()))
        apply();
    return false;
}

void TitleBarTheme::apply() {
    if (!window_)
        return;
    DWORD lightTheme = 1;
    DWORD size = sizeof(lightTheme);
    if (::RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window_->winId()), kImmersiveDarkMode, &dark,
                            sizeof(dark));
}

}  // namespace vesk::host
