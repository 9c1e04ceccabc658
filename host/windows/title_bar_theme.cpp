/*
 * Applies the theme to one window at construction, then watches the application's native messages
 * and applies it again when that window is told of a change.
 */
#include "host/windows/title_bar_theme.h"

#include <QCoreApplication>

#include "host/platform/windows/title_bar_theme.h"

namespace vesk::host {

TitleBarTheme::TitleBarTheme(QWindow& window) : window_(&window) {
    apply();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TitleBarTheme::~TitleBarTheme() {
    // The application object may already be gone.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool TitleBarTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The QPointer turns null once the window is destroyed.
    if (eventType != "windows_generic_MSG" || !window_)
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->hwnd == reinterpret_cast<HWND>(window_->winId()) &&
        platform::AnnouncesThemeChange(msg->message, msg->lParam))
        apply();
    // False lets Qt handle the message as usual.
    return false;
}

void TitleBarTheme::apply() {
    if (window_)
        platform::ApplyTitleBarTheme(reinterpret_cast<HWND>(window_->winId()));
}

}  // namespace vesk::host
