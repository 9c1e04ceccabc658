#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

namespace vesk {

class PreferencesStore;

// The user's two appearance choices, theme mode and interface language, kept in the
// preferences store across runs. One instance for the process; QML reaches it as the singleton
// ThemeController, and the window follows both values at once.
class ThemeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    static ThemeController& instance();
    // QML's access to the one instance; the engine does not take it over.
    static ThemeController* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Where the choices are kept; without a store nothing is read or written.
    void setPreferences(PreferencesStore* preferences);

    ThemeMode themeMode() const { return themeMode_; }
    // A language code, possibly one without a catalogue of its own (then English is shown).
    QString locale() const { return locale_; }

    // Reads both stored choices: "theme_mode" (exactly "dark" or "light", anything else is
    // system) and "language_code" (used unchanged; "en" when absent).
    Q_INVOKABLE void loadTheme();
    Q_INVOKABLE void setThemeMode(vesk::ThemeController::ThemeMode mode);
    // Dark becomes light; light and system become dark.
    Q_INVOKABLE void toggleTheme();
    // `locale` is a language code or locale name; its canonical language code is kept.
    Q_INVOKABLE void changeLanguage(const QString& locale);

Q_SIGNALS:
    void themeModeChanged();
    void localeChanged();

private:
    ThemeController() = default;
    void store(const QString& key, const QString& value);

    PreferencesStore* preferences_ = nullptr;
    ThemeMode themeMode_ = ThemeMode::System;
    QString locale_ = QStringLiteral("en");
};

}  // namespace vesk
