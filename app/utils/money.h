#pragma once

#include <optional>

#include <QString>

namespace vesk::money {

// Amounts travel in a currency's minor units (cents for dollars, yen for yen, fils for dinars);
// people read and type them in the major unit. The number of decimals per currency comes from
// ICU's currency data; an unknown code counts as two.

// The currency's decimals (ISO 4217 minor units) for a code in any letter case.
int minorDigits(const QString& currency);

// The amount as the interface language writes money, with the currency's symbol ("$9.99",
// "9,99 €"); the upper-case code stands in for the symbol when there is no currency.
QString format(qint64 minorUnits, const QString& currency);

// The currency's symbol in the interface language ("$", "€", "₽"); the upper-case code when
// ICU knows none.
QString symbol(const QString& currency);

// The amount in the major unit as a field shows it for editing: "9.99", "500", "1.250".
QString plain(qint64 minorUnits, const QString& currency);

// A typed amount in the major unit as minor units: blanks around it, one "." or "," (or the
// language's own decimal sign) before at most the currency's decimals. None for anything else
// (no number, a sign, too many decimals, too large).
std::optional<qint64> parse(const QString& text, const QString& currency);

}  // namespace vesk::money
