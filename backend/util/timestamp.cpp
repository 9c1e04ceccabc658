/*
 * Converts between epoch seconds and ISO 8601 texts and adds billing intervals, all in UTC.
 * parse() walks the text from left to right with readNumber and expect, which share one position
 * and advance it only on a match, so an optional part can be tried and passed over. format() and
 * addInterval() split an instant into a calendar day and a time of day.
 */
#include "util/timestamp.h"

#include <chrono>
#include <cstdio>

namespace vesk::backend {

namespace {

using namespace std::chrono;

// Reads exactly `digits` decimal digits. On failure `pos` stays where it was, but `value` may
// already be overwritten.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& value) {
    if (pos + digits > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::int64_t Timestamp::now() {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string Timestamp::format(std::int64_t value) {
    const sys_seconds instant{seconds(value)};
    // Rounds down, not towards zero, so the time of day is not negative before 1970: -1 becomes
    // 23:59:59 on 31 December 1969.
    const auto day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss time(instant - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

Json Timestamp::toJson(const std::optional<std::int64_t>& value) {
    return value ? Json(format(*value)) : Json(nullptr);
}

std::optional<std::int64_t> Timestamp::parse(std::string_view text) {
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readNumber(text, pos, 4, y) || !expect(text, pos, '-') || !readNumber(text, pos, 2, mo) ||
        !expect(text, pos, '-') || !readNumber(text, pos, 2, d)) {
        return std::nullopt;
    }
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    // The digits alone would let month 13 or 30 February through.
    if (!date.ok()) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    // A text that ends after the date keeps zero for the time and means midnight UTC.
    if (pos < text.size()) {
        if (!expect(text, pos, 'T') && !expect(text, pos, ' ')) {
            return std::nullopt;
        }
        if (!readNumber(text, pos, 2, h) || !expect(text, pos, ':') ||
            !readNumber(text, pos, 2, mi)) {
            return std::nullopt;
        }
        // Once the colon is there, two digits must follow; without it the seconds stay 0.
        if (expect(text, pos, ':') && !readNumber(text, pos, 2, s)) {
            return std::nullopt;
        }
        // The fraction needs at least one digit but is dropped, not rounded: 05.9 counts as 5
        // seconds.
        if (expect(text, pos, '.')) {
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                ++pos;
            }
            if (pos == start) {
                return std::nullopt;
            }
        }
        // A leap second written as 60 is refused too.
        if (h > 23 || mi > 59 || s > 59) {
            return std::nullopt;
        }
        if (pos < text.size()) {
            if (!expect(text, pos, 'Z')) {
                const char sign = text[pos];
                int oh = 0, om = 0;
                ++pos;
                if ((sign != '+' && sign != '-') || !readNumber(text, pos, 2, oh) ||
                    !expect(text, pos, ':') || !readNumber(text, pos, 2, om) || oh > 23 ||
                    om > 59) {
                    return std::nullopt;
                }
                // Signed minutes east of UTC: +02:00 gives 120, -05:30 gives -330.
                offsetMinutes = (sign == '+' ? 1 : -1) * (oh * 60 + om);
            }
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    const auto midnight = sys_days(date).time_since_epoch();
    // The offset is subtracted to get back to UTC: 1970-01-02T01:00+02:00 is 86400 + 3600 - 7200 =
    // 82800, which is 23:00 on 1 January.
    return duration_cast<seconds>(midnight).count() + h * 3600 + mi * 60 + s - offsetMinutes * 60;
}

// The empty interval is known here although addInterval() gives no end for it; this call is what
// tells it from a misspelt name.
bool Timestamp::isKnownInterval(std::string_view interval) {
    return interval.empty() || interval == "day" || interval == "week" || interval == "month" ||
           interval == "year";
}

// The starting day is not remembered between calls: 31 January 2025 leads to 28 February, and
// adding a month to that gives 28 March.
std::optional<std::int64_t> Timestamp::addInterval(std::int64_t start, std::string_view interval) {
    if (interval == "day") {
        return start + 86400;
    }
    if (interval == "week") {
        return start + 7 * 86400;
    }
    if (interval != "month" && interval != "year") {
        return std::nullopt;
    }
    const sys_seconds instant{seconds(start)};
    const auto day = floor<days>(instant);
    const auto timeOfDay = instant - day;
    year_month_day date(day);
    // Changes the month or year and keeps the day number, so the date may not exist: 29 February
    // 2024 plus a year is first 29 February 2025, then moved to the 28th below.
    date = interval == "month" ? date + months(1) : date + years(1);
    if (!date.ok()) {
        // 31 January plus a month ends on the last day of February.
        date = date.year() / date.month() / last;
    }
    return duration_cast<seconds>((sys_days(date) + timeOfDay).time_since_epoch()).count();
}

}  // namespace vesk::backend
