#include "shared/text/dates.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>
#include <memory>
#include <tuple>
#include <utility>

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
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lldZ", static_cast<int>(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()), static_cast<long long>(tod.seconds().count()),
                  static_cast<long long>(tod.subseconds().count()));
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lldZ", static_cast<int>(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()), static_cast<long long>(tod.seconds().count()));
  }
  return buf;
}

UDate toUDate(std::chrono::system_clock::time_point instant) {
  return static_cast<UDate>(std::chrono::floor<milliseconds>(instant).time_since_epoch().count());
}

// The Gregorian calendar of a zone, made once per zone name and kept while the name stays the
// same: building a zone and a calendar costs far more than reading one date.
icu::GregorianCalendar* calendarIn(std::string_view timeZone) {
  static std::string name;
  static std::unique_ptr<icu::GregorianCalendar> calendar;
  if (calendar && name == timeZone) return calendar.get();
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone* zone = icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size()))));
  // Gregorian explicitly: the locale's calendar could be Buddhist or Japanese.
  auto made = std::make_unique<icu::GregorianCalendar>(zone, status);  // adopts `zone`
  if (U_FAILURE(status)) {
    calendar.reset();
    return nullptr;
  }
  name = std::string(timeZone);
  calendar = std::move(made);
  return calendar.get();
}

std::optional<CivilDate> dateAt(icu::GregorianCalendar& calendar, UDate at) {
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(at, status);
  CivilDate date;
  date.year = calendar.get(UCAL_EXTENDED_YEAR, status);
  date.month = calendar.get(UCAL_MONTH, status) + 1;
  date.day = calendar.get(UCAL_DATE, status);
  date.weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return std::nullopt;
  return date;
}

// [start, end) of the local day `date` that holds `at`: local midnight to the next one. None
// when the calendar cannot say, or when a zone's transition makes the ends disagree with the
// date (every instant in the range must have that date).
std::optional<std::pair<UDate, UDate>> localDayBounds(icu::GregorianCalendar& calendar, UDate at,
                                                      const CivilDate& date) {
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(at, status);
  calendar.set(UCAL_HOUR_OF_DAY, 0);
  calendar.set(UCAL_MINUTE, 0);
  calendar.set(UCAL_SECOND, 0);
  calendar.set(UCAL_MILLISECOND, 0);
  const UDate start = calendar.getTime(status);
  calendar.add(UCAL_DATE, 1, status);
  const UDate end = calendar.getTime(status);
  if (U_FAILURE(status) || !(start <= at && at < end)) return std::nullopt;
  if (dateAt(calendar, start) != date || dateAt(calendar, end - 1) != date) return std::nullopt;
  return std::make_pair(start, end);
}

// Whether `word` is the ASCII name `name` in lower case.
bool equalsLowercased(std::string_view word, std::string_view name) {
  if (word.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (word[i] != c) return false;
  }
  return true;
}

}  // namespace

CivilDate localDate(std::chrono::system_clock::time_point instant, std::string_view timeZone) {
  icu::GregorianCalendar* calendar = calendarIn(timeZone);
  if (!calendar) return civilOf(std::chrono::floor<days>(instant));
  return dateAt(*calendar, toUDate(instant)).value_or(civilOf(std::chrono::floor<days>(instant)));
}

CivilDate today() {
  // Kept between calls: the zone and the local day that the last answer covers.
  static std::string cachedZone;
  static UDate dayStart = 0, dayEnd = 0;  // empty: nothing kept
  static CivilDate cachedDate;

  const std::chrono::system_clock::time_point instant = platform::clock::now();
  const std::string zone = platform::clock::timeZone();
  const UDate at = toUDate(instant);
  if (zone == cachedZone && at >= dayStart && at < dayEnd) return cachedDate;

  const CivilDate date = localDate(instant, zone);
  cachedZone = zone;
  cachedDate = date;
  dayStart = dayEnd = 0;
  if (icu::GregorianCalendar* calendar = calendarIn(zone)) {
    if (auto bounds = localDayBounds(*calendar, at, date)) std::tie(dayStart, dayEnd) = *bounds;
  }
  return date;
}

CivilDate addDays(const CivilDate& date, int days) {
  // Pure civil-date arithmetic: no time of day, so no DST gaps to step around.
  const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                        std::chrono::month(static_cast<unsigned>(date.month)),
                                        std::chrono::day(static_cast<unsigned>(date.day))};
  return civilOf(sys_days(ymd) + std::chrono::days(days));
}

bool isValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))}
      .ok();
}

std::string_view monthName(int month) {
  static constexpr std::array<std::string_view, 12> kNames{"January",   "February", "March",    "April",
                                                           "May",       "June",     "July",     "August",
                                                           "September", "October",  "November", "December"};
  return month >= 1 && month <= 12 ? kNames[static_cast<std::size_t>(month - 1)] : "";
}

std::string_view monthAbbreviation(int month) { return monthName(month).substr(0, 3); }

std::string_view weekdayName(int weekday) {
  static constexpr std::array<std::string_view, 7> kNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                          "Thursday", "Friday", "Saturday"};
  return weekday >= 1 && weekday <= 7 ? kNames[static_cast<std::size_t>(weekday - 1)] : "";
}

std::string shortMonthDay(const CivilDate& date) { return shortMonthDay(date.month, date.day); }

std::string shortMonthDay(int month, std::int64_t day) {
  std::string out(monthAbbreviation(month));
  out += ' ';
  out += std::to_string(day);
  return out;
}

std::optional<CivilDate> relativeDay(std::string_view lowercaseWord, const CivilDate& today, DayWords words) {
  if (lowercaseWord == "today") return today;
  if (lowercaseWord == "yesterday") return addDays(today, -1);
  if (words != DayWords::withWeekdays) return std::nullopt;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if (!equalsLowercased(lowercaseWord, weekdayName(weekday))) continue;
    int daysBack = today.weekday - weekday;
    if (daysBack <= 0) daysBack += 7;
    return addDays(today, -daysBack);
  }
  return std::nullopt;
}

std::string isoTimestampMillis(std::chrono::system_clock::time_point instant) {
  return isoTimestamp(instant, /*withMillis=*/true);
}

std::string isoTimestampSeconds(std::chrono::system_clock::time_point instant) {
  return isoTimestamp(instant, /*withMillis=*/false);
}

}  // namespace text
