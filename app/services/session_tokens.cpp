#include "app/services/session_tokens.h"

#include <algorithm>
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
    // Beyond what a signed count holds is as good as the largest one: the expiry saturates.
    if (member->is_number_unsigned() &&
        member->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return member->get<qint64>();
}

constexpr qint64 kMsPerMinute = 60 * 1000;

// The stored form is written through a clock that counts nanoseconds and ends in April 2262; a
// day before that keeps every local time zone inside it.
qint64 latestExpiryMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::time_point::max().time_since_epoch()).count() -
           duration_cast<milliseconds>(hours(24)).count();
}

}  // namespace

SessionTokens SessionTokens::fromAnswer(const Json& answer) {
    if (!answer.is_object())
        throw Failure(QStringLiteral("The token answer is not a JSON object"));
    SessionTokens tokens;
    tokens.accessToken = requiredToken(answer, "accessToken");
    tokens.refreshToken = requiredToken(answer, "refreshToken");
    tokens.expiresAt = expiryAfterMinutes(lifetimeMinutes(answer));
    return tokens;
}

QDateTime expiryAfterMinutes(qint64 minutes) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 latest = latestExpiryMs();
    const qint64 reach = (latest - now) / kMsPerMinute;
    if (minutes >= reach)
        return QDateTime::fromMSecsSinceEpoch(latest);
    if (minutes <= -reach)
        return QDateTime::fromMSecsSinceEpoch(-latest);
    return QDateTime::fromMSecsSinceEpoch(now + minutes * kMsPerMinute);
}

QString formatExpiry(const QDateTime& expiresAt) {
    // Clamped to what the clock below can hold; QDateTime keeps milliseconds only, so no
    // microsecond digits are written.
    const qint64 latest = latestExpiryMs();
    const qint64 ms = std::clamp(expiresAt.toMSecsSinceEpoch(), -latest, latest);
    return toLocalIsoString(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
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
