#include "readers/chat-desktop/slack/time_format.h"

#include <array>

#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace slack {
namespace {

// Position 0 is Sunday, as in the calendar's weekday numbers (1 = Sunday) minus one.
constexpr std::array<std::string_view, 7> kWeekdayPositions = {"sunday",   "monday", "tuesday", "wednesday",
                                                                "thursday", "friday", "saturday"};

std::string monthAndDay(const text::CivilDate& date) {
  std::string out(text::monthAbbreviation(date.month));
  out += ' ';
  out += std::to_string(date.day);
  return out;
}

}  // namespace

std::string formatTimestamp(std::string_view date, std::string_view time) {
  if (date.empty() && time.empty()) return "Unknown time";

  // Read on every call: lines formatted either side of midnight take different days.
  const text::CivilDate today = text::today();
  std::string formatted(date);
  const std::string lower = text::lowercased(date);
  if (lower == "today") {
    formatted = monthAndDay(today);
  } else if (lower == "yesterday") {
    formatted = monthAndDay(text::addDays(today, -1));
  } else {
    for (std::size_t position = 0; position < kWeekdayPositions.size(); ++position) {
      if (lower != kWeekdayPositions[position]) continue;
      // The most recent earlier day of that name; today's own name means a week back.
      int daysBack = today.weekday - static_cast<int>(position) - 1;
      if (daysBack <= 0) daysBack += 7;
      formatted = monthAndDay(text::addDays(today, -daysBack));
      break;
    }
  }

  if (formatted.empty()) return monthAndDay(today) + ", " + std::string(time) + " IST";
  if (time.empty()) return formatted + " IST";
  return formatted + ", " + std::string(time) + " IST";
}

}  // namespace slack
