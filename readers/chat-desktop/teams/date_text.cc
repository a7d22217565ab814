#include "readers/chat-desktop/teams/date_text.h"

#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace teams {

std::optional<std::string> shortDayMonthDate(std::string_view date) {
  const auto parts = text::split(date, " ");
  if (parts.size() < 2) return std::nullopt;
  for (int month = 1; month <= 12; ++month) {
    if (!text::contains(date, text::monthName(month))) continue;
    if (auto day = text::parseInteger(parts[0])) return text::shortMonthDay(month, *day);
  }
  return std::nullopt;
}

}  // namespace teams
