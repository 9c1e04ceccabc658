#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

namespace vesk::host {

// Keeps a window's title bar dark while the user's Windows setting "AppsUseLightTheme" is 0
// and light otherwise (host/platform/windows/title_bar_theme.h does the work); follows a change
// of that setting while the window is open.
class TitleBarTheme : public QAbstractNativeEventFilter {
public:
    explicit TitleBarTheme(QWindow& window);
    ~TitleBarTheme() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void apply();

    QPointer<QWindow> window_;
};

}  // namespace vesk::host
