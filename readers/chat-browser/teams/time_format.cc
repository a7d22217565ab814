#include "readers/chat-browser/teams/time_format.h"

#include <array>
#include <vector>

#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace teams::browser {
namespace {

// Sunday first, so that the position of a name is its weekday number less one.
constexpr std::array<std::string_view, 7> kWeekdayPositions = {"sunday",   "monday", "tuesday", "wednesday",
                                                               "thursday", "friday", "saturday"};

std::string monthAndDay(const text::CivilDate& d) {
  return std::string(text::monthAbbreviation(d.month)) + " " + std::to_string(d.day);
}

// "14:30" -> "2:30 PM"; a time that already says AM or PM, or whose hour is no number, stays.
std::string twelveHourClock(std::string_view time) {
  if (text::contains(time, "AM") || text::contains(time, "PM") || !text::contains(time, ":")) return std::string(time);
  const std::vector<std::string> parts = text::split(time, ":");
  auto hour = text::parseInteger(parts[0]);
  if (parts.size() < 2 || !hour) return std::string(time);
  const char* period = *hour >= 12 ? "PM" : "AM";
  const std::int64_t shown = *hour == 0 ? 12 : *hour > 12 ? *hour - 12 : *hour;
  return std::to_string(shown) + ":" + parts[1] + " " + period;
}

std::string calendarDate(const std::string& date, const text::CivilDate& today) {
  const std::string lowered = text::lowercased(date);
  if (lowered == "today") return monthAndDay(today);
  if (lowered == "yesterday") return monthAndDay(text::addDays(today, -1));
  for (int p = 0; p < 7; ++p) {
    if (lowered != kWeekdayPositions[static_cast<std::size_t>(p)]) continue;
    int daysBack = today.weekday - p - 1;
    if (daysBack <= 0) daysBack += 7;  // today's own weekday name means a week ago
    return monthAndDay(text::addDays(today, -daysBack));
  }
  for (int month = 1; month <= 12; ++month) {
    if (!text::contains(date, text::monthName(month))) continue;
    const std::vector<std::string> parts = text::split(date, " ");
    if (parts.size() < 2) continue;
    if (auto day = text::parseInteger(parts[0]))
      return std::string(text::monthAbbreviation(month)) + " " + std::to_string(*day);
  }
  return date;
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  if (date.empty() && time.empty()) return "Unknown time";
  const std::string clock = twelveHourClock(time);
  const text::CivilDate today = text::today();
  const std::string day = calendarDate(std::string(date), today);
  if (day.empty()) return monthAndDay(today) + ", " + clock + " IST";
  if (clock.empty()) return day + " IST";
  return day + ", " + clock + " IST";
}

}  // namespace teams::browser
