#include "readers/chat-desktop/teams/time_format.h"

#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/teams/date_text.h"
#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace teams::desktop {
namespace {

// "12 March" -> "Mar 12"; "March 5, 2024" -> "Mar 5"; anything else unchanged.
std::string shortenMonthDate(std::string_view date) {
  if (auto dayFirst = teams::shortDayMonthDate(date)) return *dayFirst;
  auto parts = text::split(date, " ");
  if (parts.size() < 2) return std::string(date);
  for (int month = 1; month <= 12; ++month) {
    if (!text::hasPrefixCanonical(date, text::monthName(month))) continue;
    if (auto day = text::parseInteger(text::removeCharacters(parts[1], ","))) return text::shortMonthDay(month, *day);
  }
  return std::string(date);
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  const text::CivilDate today = text::today();
  auto relative = text::relativeDay(text::lowercased(date), today, text::DayWords::todayAndYesterday);
  return chat::displayTime(relative ? text::shortMonthDay(*relative) : shortenMonthDate(date), time, today);
}

}  // namespace teams::desktop
