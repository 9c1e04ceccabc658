/*
 * Reduces a locale name to its language code and answers the questions about interface languages
 * from that code. The other functions all go through canonicalLanguageCode, so "fa_IR" and "fa-IR"
 * get the same answer everywhere. A caller with an arbitrary locale passes it through
 * resolveLanguage before asking lookupAppLocalizations for the catalogue path.
 */
#include "app/l10n/supported_languages.h"

#include <QLocale>

#include "app/utils/failure.h"

namespace vesk {

const QStringList& supportedLanguages() {
    // The first entry is also what resolveLanguage falls back to, so "en" has to stay in front.
    static const QStringList languages{"en", "ar", "ru", "fa"};
    return languages;
}

QString canonicalLanguageCode(const QString& locale) {
    // The second cut works on what the first one left: "zh-Hans_CN" becomes "zh-Hans", then "zh".
    const QString code = locale.section(u'_', 0, 0).section(u'-', 0, 0);
    const QLocale::Language language = QLocale::codeToLanguage(code);
    // An unknown code is kept as text, so that it simply fails the lookup in isSupported.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToCode(language);
}

bool isSupported(const QString& locale) {
    return supportedLanguages().contains(canonicalLanguageCode(locale));
}

QString resolveLanguage(const QString& locale) {
    return isSupported(locale) ? canonicalLanguageCode(locale) : supportedLanguages().first();
}

QString lookupAppLocalizations(const QString& locale) {
    if (!isSupported(locale)) {
        throw Failure(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                           "This is likely an issue with the localizations generation tool. "
                           "Please report this problem with the steps that led to it.")
                .arg(locale));
    }
    return QStringLiteral(":/i18n/vesk_%1.qm").arg(canonicalLanguageCode(locale));
}

bool isRightToLeft(const QString& language) {
    const QString code = canonicalLanguageCode(language);
    return code == QLatin1String("ar") || code == QLatin1String("fa");
}

}  // namespace vesk
