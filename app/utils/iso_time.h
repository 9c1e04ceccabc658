#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>
#include <QString>

namespace vesk {

// Local wall-clock time in ISO 8601 extended form without a zone: milliseconds always,
// microseconds only when they are not zero ("2025-03-01T14:05:09.120",
// "2025-03-01T14:05:09.120417"). The log's time stamps and the stored token expiry use it.
QString toLocalIsoString(std::chrono::system_clock::time_point time);

// Reads an ISO 8601 date or date-time as the backend and people write it: a date, optionally a
// "T" or a blank and a time (minutes, seconds and a fraction of up to six digits optional), and
// optionally "Z" or an offset such as "+03:30". Without a zone the time is local. None when the
// text is not such a moment.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace vesk
