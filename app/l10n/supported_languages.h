#pragma once

#include <QString>
#include <QStringList>

namespace vesk {

// The interface languages with a catalogue of their own, in the order the window offers them.
const QStringList& supportedLanguages();

// The language part of a locale name ("fa", "fa_IR", "fa-IR"), with deprecated codes mapped to
// their current ones the way QLocale reads them ("iw" -> "he", "in" -> "id"). A code QLocale
// does not know is returned as given.
QString canonicalLanguageCode(const QString& locale);

// Whether the locale's language has a catalogue of its own.
bool isSupported(const QString& locale);

// The catalogue language shown for a requested locale: its own when supported, else English.
QString resolveLanguage(const QString& locale);

// The compiled catalogue of a supported locale's language. An unsupported one is a programming
// error (callers resolve first) and raises a Failure.
QString lookupAppLocalizations(const QString& locale);

// Arabic and Persian are written from right to left.
bool isRightToLeft(const QString& language);

}  // namespace vesk
