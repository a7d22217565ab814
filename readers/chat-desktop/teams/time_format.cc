#include "readers/chat-desktop/teams/time_format.h"

#include <cstdint>

#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace teams::desktop {
namespace {

std::string shortDate(int month, std::int64_t day) {
  return std::string(text::monthAbbreviation(month)) + " " + std::to_string(day);
}

// "12 March" -> "Mar 12"; "March 5, 2024" -> "Mar 5"; anything else unchanged.
std::string shortenMonthDate(std::string_view date) {
  auto parts = text::split(date, " ");
  for (int month = 1; month <= 12; ++month) {
    if (!text::contains(date, text::monthName(month)) || parts.size() < 2) continue;
    if (auto day = text::parseInteger(parts[0])) return shortDate(month, *day);
  }
  for (int month = 1; month <= 12; ++month) {
    if (!text::hasPrefixCanonical(date, text::monthName(month)) || parts.size() < 2) continue;
    if (auto day = text::parseInteger(text::removeCharacters(parts[1], ","))) return shortDate(month, *day);
  }
  return std::string(date);
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  if (date.empty() && time.empty()) return "Unknown time";
  const text::CivilDate today = text::today();
  std::string formatted;
  const std::string lowered = text::lowercased(date);
  if (lowered == "today") {
    formatted = shortDate(today.month, today.day);
  } else if (lowered == "yesterday") {
    const text::CivilDate yesterday = text::addDays(today, -1);
    formatted = shortDate(yesterday.month, yesterday.day);
  } else {
    formatted = shortenMonthDate(date);
  }

  if (formatted.empty()) formatted = shortDate(today.month, today.day);  // a time without a date: today
  if (time.empty()) return formatted + " IST";
  return formatted + ", " + std::string(time) + " IST";
}

}  // namespace teams::desktop
