#include "readers/chat-browser/teams/time_format.h"

#include <vector>

#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/teams/date_text.h"
#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace teams::browser {
namespace {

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

std::string calendarDate(std::string_view date, const text::CivilDate& today) {
  if (auto day = text::relativeDay(text::lowercased(date), today, text::DayWords::withWeekdays))
    return text::shortMonthDay(*day);
  if (auto dayFirst = teams::shortDayMonthDate(date)) return *dayFirst;
  return std::string(date);
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  const text::CivilDate today = text::today();
  return chat::displayTime(calendarDate(date, today), twelveHourClock(time), today);
}

}  // namespace teams::browser
