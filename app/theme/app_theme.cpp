#include "app/theme/app_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "app/theme/theme_controller.h"

namespace vesk {
namespace {

// Material blue (500) and, for the dark look, its lighter 200 shade that reads on black.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kBlueOnDark(0x90, 0xCA, 0xF9);
// Material's grey 800, the dark style's own dialog colour.
const QColor kDarkSurface(0x42, 0x42, 0x42);

bool platformPrefersDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness() >
           palette.color(QPalette::Window).lightness();
}

}  // namespace

AppTheme::AppTheme(ThemeController& controller, QObject* parent)
    : QObject(parent),
      controller_(controller),
      light_(new ThemeLook(false, kBlue, Qt::white, Qt::white, this)),
      dark_(new ThemeLook(true, kBlueOnDark, Qt::black, kDarkSurface, this)),
      shown_(current()) {
    connect(&controller_, &ThemeController::themeModeChanged, this, &AppTheme::currentChanged);
    // A change of the platform's colours reaches the application as a palette change.
    QGuiApplication::instance()->installEventFilter(this);
}

AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) {
    return new AppTheme(ThemeController::instance());
}

ThemeLook* AppTheme::current() const {
    switch (controller_.themeMode()) {
        case ThemeController::ThemeMode::Dark:
            return dark_;
        case ThemeController::ThemeMode::Light:
            return light_;
        case ThemeController::ThemeMode::System:
            break;
    }
    return platformPrefersDark() ? dark_ : light_;
}

void AppTheme::showCurrent() {
    ThemeLook* look = current();
    if (look == shown_)
        return;
    shown_ = look;
    Q_EMIT shownChanged();
}

bool AppTheme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange &&
        controller_.themeMode() == ThemeController::ThemeMode::System) {
        Q_EMIT currentChanged();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vesk
