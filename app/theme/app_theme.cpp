#include "app/theme/app_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "app/theme/theme_controller.h"

namespace vesk {
namespace {

// Material blue 700, the lightest shade whose text reads on white, and, for the dark look,
// its lighter 200 shade that reads on black.
const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kBlueOnDark(0x90, 0xCA, 0xF9);
// Material's grey 800, the dark style's own dialog colour.
const QColor kDarkSurface(0x42, 0x42, 0x42);

// Material shades: darker ones (700-900) read on white, lighter ones (100-300) on the dark
// surfaces.
const LookColours kLightColours{
    .card = Qt::white,
    .panel = QColor(0xEE, 0xEE, 0xEE),             // grey 200
    .blueText = QColor(0x15, 0x65, 0xC0),          // blue 800
    .noticeBackground = QColor(0xFF, 0xEB, 0xEE),  // red 50
    .noticeText = QColor(0xB7, 0x1C, 0x1C),        // red 900
    .positiveText = QColor(0x2E, 0x7D, 0x32),      // green 800
    .negativeText = QColor(0xC6, 0x28, 0x28),      // red 800
    .mutedText = QColor(0x61, 0x61, 0x61),         // grey 700
    .strongText = Qt::black,
    .actionFill = QColor(0x15, 0x65, 0xC0),  // blue 800
    .onActionFill = Qt::white,
    .scrim = QColor(0x30, 0x30, 0x30, 0x99),  // the style's own
};
const LookColours kDarkColours{
    .card = QColor(0x2C, 0x2C, 0x2C),
    .panel = QColor(0x2C, 0x2C, 0x2C),
    .blueText = kBlueOnDark,
    .noticeBackground = QColor(0x4A, 0x1C, 0x1C),
    .noticeText = QColor(0xFF, 0xCD, 0xD2),    // red 100
    .positiveText = QColor(0x81, 0xC7, 0x84),  // green 300
    .negativeText = QColor(0xEF, 0x9A, 0x9A),  // red 200
    .mutedText = QColor(0xBD, 0xBD, 0xBD),     // grey 400
    .strongText = Qt::white,
    .actionFill = kBlueOnDark,
    .onActionFill = Qt::black,
    // The style dims with a light grey in its dark theme, which lightens the window instead.
    .scrim = QColor(0, 0, 0, 0xB3),
};

bool platformPrefersDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness() >
           palette.color(QPalette::Window).lightness();
}

}  // namespace

AppTheme::AppTheme(ThemeController& controller, QObject* parent)
    : QObject(parent),
      controller_(controller),
      light_(new ThemeLook(false, kBlue, Qt::white, Qt::white, kLightColours, this)),
      dark_(new ThemeLook(true, kBlueOnDark, Qt::black, kDarkSurface, kDarkColours, this)),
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
