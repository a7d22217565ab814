#include "shared/text/dates.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/clock.h"

namespace text {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

int weekdayOf(sys_days day) {
  return static_cast<int>(std::chrono::weekday(day).c_encoding()) + 1;  // 0 = Sunday there
}

CivilDate civilOf(sys_days day) {
  const std::chrono::year_month_day ymd(day);
  return CivilDate{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                   static_cast<int>(unsigned(ymd.day())), weekdayOf(day)};
}

std::string isoTimestamp(std::chrono::system_clock::time_point instant, bool withMillis) {
  // Floor, not truncation toward zero, so instants before 1970 land in the right second.
  const auto ms = std::chrono::floor<milliseconds>(instant);
  const auto day = std::chrono::floor<days>(ms);
  const std::chrono::year_month_day ymd(day);
  const std::chrono::hh_mm_ss<milliseconds> tod(ms - day);
  char buf[64];
  if (withMillis) {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lldZ",
                  static_cast<int>(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
                  static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                  static_cast<long long>(tod.seconds().count()),
                  static_cast<long long>(tod.subseconds().count()));
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lldZ",
                  static_cast<int>(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
                  static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                  static_cast<long long>(tod.seconds().count()));
  }
  return buf;
}

}  // namespace

CivilDate localDate(std::chrono::system_clock::time_point instant, std::string_view timeZone) {
  icu::TimeZone* zone =
      timeZone.empty()
          ? icu::TimeZone::createDefault()
          : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size()))));
  UErrorCode status = U_ZERO_ERROR;
  // Gregorian explicitly: the locale's calendar could be Buddhist or Japanese.
  icu::GregorianCalendar calendar(zone, status);  // adopts `zone`
  const auto ms = std::chrono::floor<milliseconds>(instant).time_since_epoch().count();
  calendar.setTime(static_cast<UDate>(ms), status);
  CivilDate date;
  date.year = calendar.get(UCAL_EXTENDED_YEAR, status);
  date.month = calendar.get(UCAL_MONTH, status) + 1;
  date.day = calendar.get(UCAL_DATE, status);
  date.weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return civilOf(std::chrono::floor<days>(instant));
  return date;
}

CivilDate today() { return localDate(platform::clock::now(), platform::clock::timeZone()); }

CivilDate addDays(const CivilDate& date, int days) {
  // Pure civil-date arithmetic: no time of day, so no DST gaps to step around.
  const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                        std::chrono::month(static_cast<unsigned>(date.month)),
                                        std::chrono::day(static_cast<unsigned>(date.day))};
  return civilOf(sys_days(ymd) + std::chrono::days(days));
}

bool isValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))}
      .ok();
}

std::string_view monthName(int month) {
  static constexpr std::array<std::string_view, 12> kNames{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kNames[static_cast<std::size_t>(month - 1)] : "";
}

std::string_view monthAbbreviation(int month) {
  return monthName(month).substr(0, 3);
}

std::string_view weekdayName(int weekday) {
  static constexpr std::array<std::string_view, 7> kNames{
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return weekday >= 1 && weekday <= 7 ? kNames[static_cast<std::size_t>(weekday - 1)] : "";
}

std::string isoTimestampMillis(std::chrono::system_clock::time_point instant) {
  return isoTimestamp(instant, true);
}

std::string isoTimestampSeconds(std::chrono::system_clock::time_point instant) {
  return isoTimestamp(instant, false);
}

}  // namespace text
