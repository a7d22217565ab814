#include "readers/chat-desktop/discord/time_format.h"

#include <array>
#include <optional>

#include "shared/text/dates.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace discord::desktop {
namespace {

// Position 0 is Sunday, as the weekday numbers of the calendar (1 = Sunday) minus one.
constexpr std::array<std::string_view, 7> kWeekdayPositions = {"sunday",   "monday", "tuesday", "wednesday",
                                                               "thursday", "friday", "saturday"};

std::string shortDate(const text::CivilDate& date) {
  return std::string(text::monthAbbreviation(date.month)) + " " + std::to_string(date.day);
}

// "15/01/2025" and "3/5" are read day first; the year is ignored.
std::optional<std::string> formatSlashDate(std::string_view date) {
  auto parts = text::split(date, "/");
  if (parts.size() < 2) return std::nullopt;
  auto day = text::parseInteger(parts[0]);
  auto month = text::parseInteger(parts[1]);
  if (!day || !month || *month < 1 || *month > 12) return std::nullopt;
  if (*day < 1 || *day > 31) return std::nullopt;  // "99/1" is no date
  return std::string(text::monthAbbreviation(static_cast<int>(*month))) + " " + std::to_string(*day);
}

std::optional<std::string> formatWeekday(const std::string& lowered, const text::CivilDate& today) {
  for (std::size_t p = 0; p < kWeekdayPositions.size(); ++p) {
    if (lowered != kWeekdayPositions[p]) continue;
    // The most recent earlier day of that name; a full week back for today's own weekday.
    int daysBack = today.weekday - static_cast<int>(p) - 1;
    if (daysBack <= 0) daysBack += 7;
    return shortDate(text::addDays(today, -daysBack));
  }
  return std::nullopt;
}

// A time text such as "12/25/2024 3:45 PM" already says which day it was.
bool carriesOwnDate(std::string_view time) {
  const text::Regex* slashDate = text::Regex::get("[0-9]+/[0-9]+");
  return slashDate && slashDate->matchesAnywhere(time);
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  if (date.empty() && time.empty()) return "Unknown time";
  const text::CivilDate today = text::today();

  std::string formatted(date);
  const std::string lowered = text::lowercased(date);
  if (lowered == "today") {
    formatted = shortDate(today);
  } else if (lowered == "yesterday") {
    formatted = shortDate(text::addDays(today, -1));
  } else if (text::contains(date, "/")) {
    if (auto slash = formatSlashDate(date)) formatted = *slash;
  } else if (auto weekday = formatWeekday(lowered, today)) {
    formatted = *weekday;
  }

  if (time.empty()) return formatted + " IST";
  if (formatted.empty()) {
    if (carriesOwnDate(time)) return std::string(time) + " IST";
    formatted = shortDate(today);
  }
  return formatted + ", " + std::string(time) + " IST";
}

}  // namespace discord::desktop
