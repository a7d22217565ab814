// Calendar arithmetic for the display-time formatters. Always the Gregorian calendar; the user's
// time zone and the current instant come from the platform clock.
#pragma once

#include <chrono>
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

// The date of `instant` in the IANA time zone `timeZone` (empty: the process time zone).
CivilDate localDate(std::chrono::system_clock::time_point instant, std::string_view timeZone);
// Today in the user's time zone, from the platform clock.
CivilDate today();
// The date `days` days after (or before, when negative) `date`.
CivilDate addDays(const CivilDate& date, int days);
// Whether year/month/day names a real Gregorian date.
bool isValidDate(int year, int month, int day);

// English names. Month 1..12, weekday 1 = Sunday .. 7 = Saturday; out of range gives "".
std::string_view monthName(int month);          // "January"
std::string_view monthAbbreviation(int month);  // "Jan"
std::string_view weekdayName(int weekday);      // "Sunday"

// ISO 8601 in UTC: "2025-01-31T12:34:56.789Z" (milliseconds, truncated) and
// "2025-01-31T12:34:56Z" (no fraction).
std::string isoTimestampMillis(std::chrono::system_clock::time_point instant);
std::string isoTimestampSeconds(std::chrono::system_clock::time_point instant);

}  // namespace text
