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
// window), else light. The window applies `current` to its Material attached properties:
//   Material.theme: AppTheme.current.materialTheme
//   Material.accent: AppTheme.current.accent
//   Material.primary: AppTheme.current.primary
//   Material.background: AppTheme.current.background
// Material takes the inherited background for dialogs and menus too; raised surfaces set
//   Material.background: AppTheme.current.surface
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vesk::ThemeLook* light READ light CONSTANT)
    Q_PROPERTY(vesk::ThemeLook* dark READ dark CONSTANT)
    Q_PROPERTY(vesk::ThemeLook* current READ current NOTIFY currentChanged)

public:
    explicit AppTheme(ThemeController& controller, QObject* parent = nullptr);
    static AppTheme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    ThemeLook* light() const { return light_; }
    ThemeLook* dark() const { return dark_; }
    ThemeLook* current() const;

Q_SIGNALS:
    void currentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeController& controller_;
    ThemeLook* light_;
    ThemeLook* dark_;
};

}  // namespace vesk
