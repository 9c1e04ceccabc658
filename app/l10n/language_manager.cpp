/*
 * Carries the ThemeController's locale over to the whole program: translators, default QLocale,
 * layout direction and the QML engine's texts. apply runs at construction and on each
 * localeChanged, and does nothing if the resolved language is already in force. translators_ owns
 * what is installed.
 */
#include "app/l10n/language_manager.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QTranslator>

#include "app/l10n/supported_languages.h"
#include "app/theme/theme_controller.h"
#include "app/utils/print.h"

namespace vesk {

LanguageManager::LanguageManager(QQmlEngine& engine, ThemeController& controller, QObject* parent)
    : QObject(parent), engine_(engine), controller_(controller) {
    connect(&controller_, &ThemeController::localeChanged, this, &LanguageManager::apply);
    // The signal reports only later changes, so the language at the start is applied here.
    apply();
}

LanguageManager::~LanguageManager() {
    removeTranslators();
}

void LanguageManager::apply() {
    const QString language = resolveLanguage(controller_.locale());
    if (language == language_)
        return;
    language_ = language;

    // installTranslators appends to translators_ and installs the whole list, so the old ones must
    // be out first.
    removeTranslators();
    installTranslators(language);
    QLocale::setDefault(QLocale(language));
    QGuiApplication::setLayoutDirection(isRightToLeft(language) ? Qt::RightToLeft
                                                                : Qt::LeftToRight);
    engine_.setUiLanguage(language);
    // Comes after the translators, since the QML bindings are evaluated again here and must find
    // the new texts.
    engine_.retranslate();
    Q_EMIT languageChanged();
}

void LanguageManager::installTranslators(const QString& language) {
    auto catalogue = std::make_unique<QTranslator>();
    // A catalogue that failed to load is still installed; it finds nothing, and the texts stay
    // English.
    if (!catalogue->load(lookupAppLocalizations(language)))
        debugPrint(QStringLiteral("Catalogue for \"%1\" is missing").arg(language));
    translators_.push_back(std::move(catalogue));

    // Qt's own texts (standard dialogs, text field menus) where the system has them installed.
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For "de" this looks for qtbase_de and qtdeclarative_de; one that is not there is skipped
    // silently.
    for (const char* module : {"qtbase", "qtdeclarative"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("%1_%2").arg(QLatin1String(module), language),
                             qtTranslations)) {
            translators_.push_back(std::move(translator));
        }
    }
    for (const auto& translator : translators_)
        QCoreApplication::installTranslator(translator.get());
}

void LanguageManager::removeTranslators() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
    translators_.clear();
}

}  // namespace vesk
