#include "readers/chat-desktop/discord/time_format.h"

#include <optional>

#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/discord/conversation.h"
#include "shared/text/dates.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace discord::desktop {
namespace {

// "15/01/2025" and "3/5" are read day first; the year is ignored.
std::optional<std::string> formatSlashDate(std::string_view date) {
  auto parts = text::split(date, "/");
  if (parts.size() < 2) return std::nullopt;
  auto day = text::parseInteger(parts[0]);
  auto month = text::parseInteger(parts[1]);
  if (!day || !month || *month < 1 || *month > 12) return std::nullopt;
  if (*day < 1 || *day > 31) return std::nullopt;  // "99/1" is no date
  return text::shortMonthDay(static_cast<int>(*month), *day);
}

// A time text such as "12/25/2024 3:45 PM" already says which day it was.
bool carriesOwnDate(std::string_view time) {
  const text::Regex* slashDate = text::Regex::get("[0-9]+/[0-9]+");
  return slashDate && slashDate->matchesAnywhere(time);
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  const text::CivilDate today = text::today();
  const std::string day = discord::calendarDay(date, today, formatSlashDate);
  if (day.empty() && carriesOwnDate(time)) return std::string(time) + " IST";
  return chat::displayTime(day, time, today);
}

}  // namespace discord::desktop
