// Calendar arithmetic and the calendar helpers of the display-time formatters. Always the
// Gregorian calendar; the user's time zone and the current instant come from the platform clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

struct CivilDate {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 5;  // 1 = Sunday .. 7 = Saturday

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The date of `instant` in the time zone named `timeZone` (an identifier as the clock seam
// gives it; an unknown one reads as UTC).
CivilDate localDate(std::chrono::system_clock::time_point instant, std::string_view timeZone);
// Today in the user's time zone, from the platform clock. Cheap to call per message: the zone's
// calendar and the bounds of the current local day are kept until the clock leaves that day or
// the zone changes.
CivilDate today();
// The date `days` days after (or before, when negative) `date`.
CivilDate addDays(const CivilDate& date, int days);
// Whether year/month/day names a real Gregorian date.
bool isValidDate(int year, int month, int day);

// English names. Month 1..12, weekday 1 = Sunday .. 7 = Saturday; out of range gives "".
std::string_view monthName(int month);          // "January"
std::string_view monthAbbreviation(int month);  // "Jan"
std::string_view weekdayName(int weekday);      // "Sunday"

// "Jan 15": the month's abbreviation, a blank and the day number.
std::string shortMonthDay(const CivilDate& date);
// The same from numbers parsed out of a text, written as they are (the day is not checked).
std::string shortMonthDay(int month, std::int64_t day);

// Which words name a day relative to today.
enum class DayWords {
  todayAndYesterday,
  // also an English weekday name: the most recent earlier day of that name, one to seven days
  // back (today's own name means a week ago)
  withWeekdays,
};
// The day a lower-case word ("today", "yesterday", "monday") stands for, counted from `today`;
// none for any other text.
std::optional<CivilDate> relativeDay(std::string_view lowercaseWord, const CivilDate& today, DayWords words);

// ISO 8601 in UTC: "2025-01-31T12:34:56.789Z" (milliseconds, truncated) and
// "2025-01-31T12:34:56Z" (no fraction).
std::string isoTimestampMillis(std::chrono::system_clock::time_point instant);
std::string isoTimestampSeconds(std::chrono::system_clock::time_point instant);

}  // namespace text
