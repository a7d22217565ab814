#include "shared/text/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/testing.h"

namespace text {

std::ostream& operator<<(std::ostream& os, const CivilDate& d) {
  return os << d.year << "-" << d.month << "-" << d.day << " (weekday " << d.weekday << ")";
}

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// An instant from a UTC civil time, without going through the code under test.
system_clock::time_point utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  const std::chrono::sys_days day{std::chrono::year(y) / std::chrono::month(mo) / std::chrono::day(d)};
  return system_clock::time_point(day) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s) +
         milliseconds(ms);
}

TEST(LocalDate, DependsOnTheTimeZone) {
  struct Case {
    system_clock::time_point instant;
    const char* zone;
    CivilDate date;
  } cases[] = {
      {utc(2025, 1, 15, 20), "UTC", {2025, 1, 15, 4}},
      {utc(2025, 1, 15, 20), "Asia/Kolkata", {2025, 1, 16, 5}},  // +05:30 crosses midnight
      {utc(2025, 1, 15, 18, 29), "Asia/Kolkata", {2025, 1, 15, 4}},
      {utc(2025, 1, 15, 18, 30), "Asia/Kolkata", {2025, 1, 16, 5}},
      {utc(2025, 1, 15, 5), "America/Los_Angeles", {2025, 1, 14, 3}},
      {utc(2025, 1, 15, 8), "America/Los_Angeles", {2025, 1, 15, 4}},
      // Summer time: 07:30 UTC is still the previous day at -07:00.
      {utc(2025, 7, 1, 6, 59), "America/Los_Angeles", {2025, 6, 30, 2}},
      {utc(2025, 7, 1, 7), "America/Los_Angeles", {2025, 7, 1, 3}},
      // Year end in both directions.
      {utc(2024, 12, 31, 20), "Asia/Tokyo", {2025, 1, 1, 4}},
      {utc(2025, 1, 1, 3), "America/New_York", {2024, 12, 31, 3}},
      {utc(2024, 2, 29, 12), "Europe/Berlin", {2024, 2, 29, 5}},
      {utc(1969, 12, 31, 23, 59, 59, 999), "UTC", {1969, 12, 31, 4}},
      {utc(1960, 6, 15, 12), "UTC", {1960, 6, 15, 4}},
      // An unknown zone reads as UTC rather than failing.
      {utc(2025, 1, 15, 23), "Not/AZone", {2025, 1, 15, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localDate(c.instant, c.zone), c.date) << c.zone << " " << isoTimestampSeconds(c.instant);
  }
}

TEST(AddDays, CrossesMonthAndYearEnds) {
  struct Case {
    CivilDate from;
    int days;
    CivilDate to;
  } cases[] = {
      {{2025, 1, 15, 4}, 0, {2025, 1, 15, 4}},
      {{2025, 1, 15, 4}, 1, {2025, 1, 16, 5}},
      {{2025, 1, 31, 6}, 1, {2025, 2, 1, 7}},
      {{2025, 3, 1, 7}, -1, {2025, 2, 28, 6}},
      {{2024, 3, 1, 6}, -1, {2024, 2, 29, 5}},
      {{2024, 2, 28, 4}, 1, {2024, 2, 29, 5}},
      {{2100, 2, 28, 1}, 1, {2100, 3, 1, 2}},   // not a leap year
      {{2000, 2, 28, 2}, 1, {2000, 2, 29, 3}},  // a leap year
      {{2024, 12, 31, 3}, 1, {2025, 1, 1, 4}},
      {{2025, 1, 1, 4}, -1, {2024, 12, 31, 3}},
      {{2025, 1, 1, 4}, 365, {2026, 1, 1, 5}},
      {{2025, 1, 1, 4}, -7, {2024, 12, 25, 4}},
      // Spring-forward day in many zones: pure dates do not care.
      {{2025, 3, 9, 1}, 1, {2025, 3, 10, 2}},
      {{1970, 1, 1, 5}, -1, {1969, 12, 31, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addDays(c.from, c.days), c.to) << c.from << " + " << c.days;
  }
}

TEST(AddDays, RecomputesTheWeekday) {
  // The weekday of the input is not trusted.
  EXPECT_EQ(addDays({2025, 1, 15, 1}, 0).weekday, 4);
}

TEST(IsValidDate, GregorianRules) {
  struct Case {
    int y, m, d;
    bool valid;
  } cases[] = {
      {2025, 1, 31, true}, {2025, 4, 31, false}, {2025, 2, 28, true},  {2025, 2, 29, false}, {2024, 2, 29, true},
      {2000, 2, 29, true}, {1900, 2, 29, false}, {2025, 12, 31, true}, {2025, 0, 1, false},  {2025, 13, 1, false},
      {2025, 1, 0, false}, {2025, 1, 32, false}, {2025, -1, 1, false}, {2025, 1, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(Names, EnglishWithOutOfRangeEmpty) {
  EXPECT_EQ(monthName(1), "January");
  EXPECT_EQ(monthName(9), "September");
  EXPECT_EQ(monthName(12), "December");
  EXPECT_EQ(monthAbbreviation(1), "Jan");
  EXPECT_EQ(monthAbbreviation(9), "Sep");
  EXPECT_EQ(monthAbbreviation(12), "Dec");
  EXPECT_EQ(weekdayName(1), "Sunday");
  EXPECT_EQ(weekdayName(4), "Wednesday");
  EXPECT_EQ(weekdayName(7), "Saturday");
  for (int bad : {0, 13, -1}) {
    EXPECT_EQ(monthName(bad), "") << bad;
    EXPECT_EQ(monthAbbreviation(bad), "") << bad;
  }
  for (int bad : {0, 8, -1}) EXPECT_EQ(weekdayName(bad), "") << bad;
}

TEST(IsoTimestamp, UtcWithTruncatedMilliseconds) {
  struct Case {
    system_clock::time_point instant;
    const char* millis;
    const char* seconds;
  } cases[] = {
      {utc(2025, 1, 31, 12, 34, 56, 789), "2025-01-31T12:34:56.789Z", "2025-01-31T12:34:56Z"},
      {utc(2025, 1, 31), "2025-01-31T00:00:00.000Z", "2025-01-31T00:00:00Z"},
      {utc(2025, 1, 31, 23, 59, 59, 999) + std::chrono::microseconds(999), "2025-01-31T23:59:59.999Z",
       "2025-01-31T23:59:59Z"},
      {system_clock::time_point{}, "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00Z"},
      // Before 1970 the fraction still counts up from the earlier second.
      {system_clock::time_point{} - milliseconds(1), "1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59Z"},
      {system_clock::time_point{} - std::chrono::microseconds(1), "1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59Z"},
      {utc(2024, 2, 29, 1, 2, 3, 4), "2024-02-29T01:02:03.004Z", "2024-02-29T01:02:03Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isoTimestampMillis(c.instant), c.millis);
    EXPECT_EQ(isoTimestampSeconds(c.instant), c.seconds);
  }
}

TEST(Today, ComesFromThePlatformClockAndZone) {
  platform::testing::ScopedWorld w(R"({"now":"2025-01-15T20:00:00.000Z","timeZone":"Asia/Kolkata"})");
  EXPECT_EQ(today(), (CivilDate{2025, 1, 16, 5}));
}

// today() keeps its answer for the rest of the local day; worlds with other clocks and zones
// within one process must still get their own date, on either side of each midnight.
TEST(Today, FollowsTheClockAndTheZoneFromCallToCall) {
  struct Case {
    const char* now;
    const char* zone;  // nullptr: the process zone (UTC under CTest)
    CivilDate date;
  } cases[] = {
      {"2025-01-15T18:29:59.999Z", "Asia/Kolkata", {2025, 1, 15, 4}},
      {"2025-01-15T18:30:00.000Z", "Asia/Kolkata", {2025, 1, 16, 5}},  // local midnight
      {"2025-01-15T18:29:59.999Z", "Asia/Kolkata", {2025, 1, 15, 4}},  // back again
      {"2025-01-15T18:29:59.999Z", "UTC", {2025, 1, 15, 4}},
      {"2025-01-15T23:59:59.999Z", "UTC", {2025, 1, 15, 4}},
      {"2025-01-16T00:00:00.000Z", "UTC", {2025, 1, 16, 5}},
      {"2025-01-16T00:00:00.000Z", "America/Los_Angeles", {2025, 1, 15, 4}},
      {"2025-01-16T00:00:00.000Z", nullptr, {2025, 1, 16, 5}},
      {"2025-01-16T00:00:00.000Z", "Pacific/Kiritimati", {2025, 1, 16, 5}},
      {"2025-01-16T10:00:00.000Z", "Pacific/Kiritimati", {2025, 1, 17, 6}},  // +14:00
      // A 23-hour day: spring forward in New York, 2025-03-09 02:00 local.
      {"2025-03-09T04:59:59.999Z", "America/New_York", {2025, 3, 8, 7}},
      {"2025-03-09T05:00:00.000Z", "America/New_York", {2025, 3, 9, 1}},
      {"2025-03-10T03:59:59.999Z", "America/New_York", {2025, 3, 9, 1}},
      {"2025-03-10T04:00:00.000Z", "America/New_York", {2025, 3, 10, 2}},
  };
  for (const Case& c : cases) {
    std::string world = std::string(R"({"now": ")") + c.now + "\"";
    if (c.zone) world += std::string(R"(, "timeZone": ")") + c.zone + "\"";
    platform::testing::ScopedWorld w(world + "}");
    EXPECT_EQ(today(), c.date) << c.now << " " << (c.zone ? c.zone : "process zone");
    EXPECT_EQ(today(), c.date) << "asked twice: " << c.now << " " << (c.zone ? c.zone : "process zone");
  }
}

TEST(ShortMonthDay, AbbreviationAndDayAsGiven) {
  EXPECT_EQ(shortMonthDay(CivilDate{2025, 1, 5, 1}), "Jan 5");
  EXPECT_EQ(shortMonthDay(CivilDate{2024, 12, 31, 3}), "Dec 31");
  EXPECT_EQ(shortMonthDay(3, 40), "Mar 40");  // parsed numbers are not checked
  EXPECT_EQ(shortMonthDay(3, -5), "Mar -5");
}

TEST(RelativeDay, TodayYesterdayAndWeekdays) {
  const CivilDate wednesday{2025, 1, 15, 4};
  struct Case {
    const char* word;
    DayWords words;
    std::optional<CivilDate> day;
  } cases[] = {
      {"today", DayWords::todayAndYesterday, wednesday},
      {"yesterday", DayWords::todayAndYesterday, CivilDate{2025, 1, 14, 3}},
      {"monday", DayWords::todayAndYesterday, std::nullopt},
      {"tuesday", DayWords::withWeekdays, CivilDate{2025, 1, 14, 3}},
      {"monday", DayWords::withWeekdays, CivilDate{2025, 1, 13, 2}},
      {"sunday", DayWords::withWeekdays, CivilDate{2025, 1, 12, 1}},
      {"thursday", DayWords::withWeekdays, CivilDate{2025, 1, 9, 5}},
      {"saturday", DayWords::withWeekdays, CivilDate{2025, 1, 11, 7}},
      {"wednesday", DayWords::withWeekdays, CivilDate{2025, 1, 8, 4}},  // today's own name: a week ago
      // The caller lower-cases; other spellings name no day.
      {"Monday", DayWords::withWeekdays, std::nullopt},
      {"mon", DayWords::withWeekdays, std::nullopt},
      {"", DayWords::withWeekdays, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(relativeDay(c.word, wednesday, c.words), c.day) << c.word;
  // Across a month and a year end.
  EXPECT_EQ(relativeDay("friday", CivilDate{2025, 1, 1, 4}, DayWords::withWeekdays), (CivilDate{2024, 12, 27, 6}));
}

}  // namespace
}  // namespace text
