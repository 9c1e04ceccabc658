/*
 * Writes a time as local ISO text without a zone, and reads such text back, taking it as local
 * time unless it names a zone.
 */
#include "app/utils/iso_time.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace vesk {

QString toLocalIsoString(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Rounds down rather than towards zero, which matters before 1970: -1500 µs gives -2 ms and
    // 500 µs left over, not -1 ms and -500 µs.
    const qint64 millis =
        duration_cast<milliseconds>(floor<milliseconds>(time).time_since_epoch()).count();
    const qint64 extraMicros = micros - millis * 1000;

    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    // Padded to three digits to continue the milliseconds: 5 µs after ".123" gives ".123005",
    // while whole milliseconds keep three digits.
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,6}))?)?)?)"
        R"((Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // An absent group reads as 0, so a date alone means midnight.
    auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Padding on the right gives the fraction its scale: "5" becomes 500000, hence 500 ms. Digits
    // beyond milliseconds are cut off.
    const int milliseconds = match.captured(7).leftJustified(6, QLatin1Char('0')).toInt() / 1000;
    const QTime time(number(4), number(5), number(6), milliseconds);
    // The pattern checks only the digits' layout; "2024-02-30" or hour 25 is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8);
    QDateTime moment;
    if (zone.isEmpty()) {
        moment = QDateTime(date, time, Qt::LocalTime);
    } else if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        moment = QDateTime(date, time, Qt::UTC);
    } else {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        // Without its colon, "-03:30" is "-0330": 3 hours and 30 minutes, so -12600 seconds. "+05"
        // has no minutes and counts as 0.
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        moment = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    }
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

}  // namespace vesk
