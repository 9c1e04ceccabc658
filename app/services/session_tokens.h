#pragma once

#include <QDateTime>
#include <QString>

#include "app/utils/json.h"

namespace vesk {

// The tokens of a sign-in or refresh answer with the moment the access token runs out.
struct SessionTokens {
    static constexpr qint64 defaultLifetimeMinutes = 15;

    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;

    // Reads "accessToken" and "refreshToken", which must be text, and "expiresInMinutes",
    // which must be an integer when present (15 when absent or null); the expiry counts from
    // now and saturates (expiryAfterMinutes). Raises a Failure otherwise.
    static SessionTokens fromAnswer(const Json& answer);
};

// Now plus `minutes`, saturating: a lifetime beyond the latest moment the stored form can
// hold gives that moment (the token does not run out within any time we can represent),
// never a date wrapped into the past.
QDateTime expiryAfterMinutes(qint64 minutes);

// The stored form of an expiry: local time, "yyyy-MM-ddTHH:mm:ss.zzz", followed by three more
// digits of microseconds only when they are not zero.
QString formatExpiry(const QDateTime& expiresAt);

// Reads the stored form back as local time; microseconds are optional. Raises a Failure
// ("Invalid date format: <text>") on any other text.
QDateTime parseExpiry(const QString& text);

}  // namespace vesk
