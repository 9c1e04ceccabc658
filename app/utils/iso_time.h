#pragma once

#include <chrono>

#include <QString>

namespace vesk {

// Local wall-clock time in ISO 8601 extended form without a zone: milliseconds always,
// microseconds only when they are not zero ("2025-03-01T14:05:09.120",
// "2025-03-01T14:05:09.120417"). The log's time stamps and the stored token expiry use it.
QString toLocalIsoString(std::chrono::system_clock::time_point time);

}  // namespace vesk
