#include "app/services/session_tokens.h"

#include <chrono>
#include <limits>

#include <QRegularExpression>

#include "app/utils/failure.h"
#include "app/utils/iso_time.h"

namespace vesk {
namespace {

QString requiredToken(const Json& answer, const char* key) {
    const auto member = answer.find(key);
    if (member == answer.end() || !member->is_string())
        throw Failure(QStringLiteral("The token answer has no text \"%1\"").arg(key));
    return QString::fromStdString(member->get<std::string>());
}

qint64 lifetimeMinutes(const Json& answer) {
    const auto member = answer.find("expiresInMinutes");
    if (member == answer.end() || member->is_null())
        return SessionTokens::defaultLifetimeMinutes;
    if (!member->is_number_integer())
        throw Failure(QStringLiteral("The token answer's \"expiresInMinutes\" is not an integer"));
    // Bounded so that the expiry stays a date that can be written and read back.
    constexpr qint64 limit = std::numeric_limits<qint32>::max();
    const bool inRange = member->is_number_unsigned()
                             ? member->get<quint64>() <= quint64(limit)
                             : member->get<qint64>() >= -limit && member->get<qint64>() <= limit;
    if (!inRange)
        throw Failure(QStringLiteral("The token answer's \"expiresInMinutes\" is out of range"));
    return member->get<qint64>();
}

}  // namespace

SessionTokens SessionTokens::fromAnswer(const Json& answer) {
    if (!answer.is_object())
        throw Failure(QStringLiteral("The token answer is not a JSON object"));
    SessionTokens tokens;
    tokens.accessToken = requiredToken(answer, "accessToken");
    tokens.refreshToken = requiredToken(answer, "refreshToken");
    tokens.expiresAt = QDateTime::currentDateTime().addSecs(lifetimeMinutes(answer) * 60);
    return tokens;
}

QString formatExpiry(const QDateTime& expiresAt) {
    // QDateTime keeps milliseconds only, so no microsecond digits are written.
    return toLocalIsoString(std::chrono::system_clock::time_point(
        std::chrono::milliseconds(expiresAt.toMSecsSinceEpoch())));
}

QDateTime parseExpiry(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,6}))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        auto number = [&](int group) { return match.captured(group).toInt(); };
        // The fraction reads as microseconds; QDateTime keeps the milliseconds of it.
        const int milliseconds =
            match.captured(7).leftJustified(6, QLatin1Char('0')).toInt() / 1000;
        const QDate date(number(1), number(2), number(3));
        const QTime time(number(4), number(5), number(6), milliseconds);
        const QDateTime moment(date, time, Qt::LocalTime);
        if (date.isValid() && time.isValid() && moment.isValid())
            return moment;
    }
    throw Failure(QStringLiteral("Invalid date format: %1").arg(text));
}

}  // namespace vesk
