#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "app/theme/theme_look.h"

class QQmlEngine;
class QJSEngine;

namespace vesk {

class ThemeController;

// The light and the dark look, and the one in force for the controller's theme mode. System mode
// follows the platform's colours as far as Qt can tell them (a palette with light text on a dark
// window), else light. `shown` is the look on screen: it catches up with `current` when the
// window calls showCurrent(), which lets the window blend a change in (ThemeCrossFade). The
// window applies it to its Material attached properties:
//   Material.theme: AppTheme.shown.materialTheme
//   Material.accent: AppTheme.shown.accent
//   Material.primary: AppTheme.shown.primary
//   Material.background: AppTheme.shown.background
// Material takes the inherited background for dialogs and menus too; raised surfaces set
//   Material.background: AppTheme.shown.surface
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vesk::ThemeLook* light READ light CONSTANT)
    Q_PROPERTY(vesk::ThemeLook* dark READ dark CONSTANT)
    Q_PROPERTY(vesk::ThemeLook* current READ current NOTIFY currentChanged)
    Q_PROPERTY(vesk::ThemeLook* shown READ shown NOTIFY shownChanged)

public:
    explicit AppTheme(ThemeController& controller, QObject* parent = nullptr);
    static AppTheme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    ThemeLook* light() const { return light_; }
    ThemeLook* dark() const { return dark_; }
    ThemeLook* current() const;
    ThemeLook* shown() const { return shown_; }

    Q_INVOKABLE void showCurrent();

Q_SIGNALS:
    void currentChanged();
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeController& controller_;
    ThemeLook* light_;
    ThemeLook* dark_;
    ThemeLook* shown_;
};

}  // namespace vesk
