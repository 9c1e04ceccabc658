/*
 * Holds the current theme mode and language, and copies them to and from the preferences store as
 * text. loadTheme() goes from store to fields, while the setters go from fields to store; both
 * signal only a real difference. The store has to be set before loadTheme(), otherwise the
 * defaults are applied.
 */
#include "app/theme/theme_controller.h"

#include <QJSEngine>

#include "app/l10n/supported_languages.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// Counterpart of themeModeFromText(): what is written here must be read back there as the same
// mode.
QString themeModeText(ThemeController::ThemeMode mode) {
    switch (mode) {
        case ThemeController::ThemeMode::Dark:
            return QStringLiteral("dark");
        case ThemeController::ThemeMode::Light:
            return QStringLiteral("light");
        case ThemeController::ThemeMode::System:
            break;
    }
    return QStringLiteral("system");
}

// The match is case-sensitive, so "Dark" gives System, as does the null string passed when nothing
// is stored.
ThemeController::ThemeMode themeModeFromText(const QString& text) {
    if (text == QLatin1String("dark"))
        return ThemeController::ThemeMode::Dark;
    if (text == QLatin1String("light"))
        return ThemeController::ThemeMode::Light;
    return ThemeController::ThemeMode::System;
}

}  // namespace

ThemeController& ThemeController::instance() {
    static ThemeController controller;
    return controller;
}

ThemeController* ThemeController::create(QQmlEngine*, QJSEngine*) {
    ThemeController* controller = &instance();
    // Without this the QML engine would own the object and try to delete a function-local static.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

// Reads nothing by itself; the pointer is only borrowed and must stay valid while choices are
// loaded or stored.
void ThemeController::setPreferences(PreferencesStore* preferences) {
    preferences_ = preferences;
}

void ThemeController::loadTheme() {
    const ThemeMode mode = themeModeFromText(
        preferences_ ? preferences_->getString(preference_keys::themeMode).value_or(QString())
                     : QString());
    const QString locale =
        preferences_ ? preferences_->getString(preference_keys::languageCode).value_or("en")
                     : QStringLiteral("en");
    if (mode != themeMode_) {
        themeMode_ = mode;
        Q_EMIT themeModeChanged();
    }
    if (locale != locale_) {
        locale_ = locale;
        Q_EMIT localeChanged();
    }
}

void ThemeController::setThemeMode(ThemeMode mode) {
    // The interface follows first, so a failing write still changes the look for this run.
    if (mode != themeMode_) {
        // Assigned before the signal, so a handler that reads themeMode() already gets the new
        // value.
        themeMode_ = mode;
        Q_EMIT themeModeChanged();
    }
    // Runs even when the mode is unchanged, so choosing system on a first run still records
    // "system".
    store(preference_keys::themeMode, themeModeText(mode));
}

void ThemeController::toggleTheme() {
    setThemeMode(themeMode_ == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

void ThemeController::changeLanguage(const QString& locale) {
    const QString code = canonicalLanguageCode(locale);
    // Compared after canonicalising, so another spelling of the current language raises no signal.
    if (code != locale_) {
        locale_ = code;
        Q_EMIT localeChanged();
    }
    store(preference_keys::languageCode, code);
}

void ThemeController::store(const QString& key, const QString& value) {
    if (!preferences_)
        return;
    // These setters are called from QML, where an exception must not unwind; a failed write
    // goes to the top-level handler like any other unhandled failure.
    try {
        preferences_->setString(key, value);
    } catch (const std::exception& error) {
        reportZoneError(failureText(error));
    }
}

}  // namespace vesk
