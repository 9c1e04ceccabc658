/*
 * Converts money between integer minor units and text. The number of decimals comes from ICU
 * through minorDigits, and format, plain and parse share it, so they scale by the same power of
 * ten. Only format goes through floating point, for display; plain and parse stay in integers.
 */
#include "app/utils/money.h"

#include <unicode/ucurr.h>

#include <limits>

#include <QLocale>

namespace vesk::money {
namespace {

// ICU takes a three-letter code in upper case, ended by a zero.
struct IsoCode {
    // Checks the length after upper-casing, because that can change it, and stops at the first
    // character outside A to Z. The text may then be half filled, so callers must look at `valid`
    // before using it.
    explicit IsoCode(const QString& currency) {
        const QString upper = currency.trimmed().toUpper();
        valid = upper.size() == 3;
        for (int i = 0; i < 3 && valid; ++i) {
            valid = upper[i] >= QLatin1Char('A') && upper[i] <= QLatin1Char('Z');
            text[i] = upper[i].unicode();
        }
    }
    UChar text[4] = {0, 0, 0, 0};
    bool valid = false;
};

qint64 powerOfTen(int digits) {
    qint64 value = 1;
    for (int i = 0; i < digits; ++i)
        value *= 10;
    return value;
}

QString symbolIn(const QString& currency, const QLocale& locale) {
    const IsoCode code(currency);
    if (!code.valid)
        return currency.trimmed().toUpper();
    UErrorCode status = U_ZERO_ERROR;
    UBool choice = false;
    int32_t length = 0;
    const QByteArray localeName = locale.name().toLatin1();
    const UChar* symbol = ucurr_getName(code.text, localeName.constData(), UCURR_SYMBOL_NAME,
                                        &choice, &length, &status);
    // U_FAILURE lets ICU's warnings pass, such as the one for a fallback name. ICU may then answer
    // the code it was given, which lives in `code`, so the characters are copied into the QString
    // before returning.
    if (U_FAILURE(status) || !symbol)
        return currency.trimmed().toUpper();
    return QString(reinterpret_cast<const QChar*>(symbol), length);
}

}  // namespace

int minorDigits(const QString& currency) {
    const IsoCode code(currency);
    if (!code.valid)
        return 2;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(code.text, &status);
    return U_FAILURE(status) ? 2 : digits;
}

QString format(qint64 minorUnits, const QString& currency) {
    if (!IsoCode(currency).valid)
        return plain(minorUnits, currency);
    const QLocale locale;
    const int digits = minorDigits(currency);
    return locale.toCurrencyString(double(minorUnits) / double(powerOfTen(digits)),
                                   symbolIn(currency, locale), digits);
}

QString symbol(const QString& currency) {
    return symbolIn(currency, QLocale());
}

QString plain(qint64 minorUnits, const QString& currency) {
    const int digits = minorDigits(currency);
    const qint64 scale = powerOfTen(digits);
    // Negating as unsigned gives the right magnitude even for the smallest qint64, which has no
    // positive counterpart. With two decimals, -5 gives magnitude 5 and the text "-0.05"; the sign
    // is written separately because 5 / 100 is 0.
    const quint64 magnitude =
        minorUnits < 0 ? 0 - static_cast<quint64>(minorUnits) : static_cast<quint64>(minorUnits);
    QString text =
        (minorUnits < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale);
    if (digits > 0)
        text += QLatin1Char('.') +
                QStringLiteral("%1").arg(magnitude % scale, digits, 10, QLatin1Char('0'));
    return text;
}

std::optional<qint64> parse(const QString& text, const QString& currency) {
    const QString typed = text.trimmed();
    const int digits = minorDigits(currency);
    const QChar localDecimal = QLocale().decimalPoint().front();
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = -1;  // -1 while before the decimal sign
    int wholeDigits = 0;
    // Leaves room for the scaling at the end: a whole part up to this bound times 10000, plus the
    // fraction, still fits in qint64.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 100000;
    for (const QChar character : typed) {
        if (character == QLatin1Char('.') || character == QLatin1Char(',') ||
            character == localDecimal) {
            if (fractionDigits >= 0)
                return std::nullopt;
            fractionDigits = 0;
            continue;
        }
        const int digit = character.digitValue();
        if (digit < 0)
            return std::nullopt;
        if (fractionDigits < 0) {
            whole = whole * 10 + digit;
            ++wholeDigits;
            if (whole > kMax)
                return std::nullopt;
        } else {
            if (++fractionDigits > digits)
                return std::nullopt;
            fraction = fraction * 10 + digit;
        }
    }
    // Refuses empty text and a lone decimal sign, but lets "5." and ".5" through.
    if (wholeDigits == 0 && fractionDigits <= 0)
        return std::nullopt;
    // Pads the typed fraction to the currency's decimals: "9.9" with two decimals has one missing,
    // so 9 * 100 + 9 * 10 = 990.
    const int missing = digits - std::max(fractionDigits, 0);
    return whole * powerOfTen(digits) + fraction * powerOfTen(missing);
}

}  // namespace vesk::money
