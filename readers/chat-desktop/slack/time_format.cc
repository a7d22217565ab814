#include "readers/chat-desktop/slack/time_format.h"

#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace slack {

std::string formatTimestamp(std::string_view date, std::string_view time) {
  if (date.empty() && time.empty()) return "Unknown time";

  // Read on every call: lines formatted either side of midnight take different days.
  const text::CivilDate today = text::today();
  std::string formatted(date);
  if (auto day = text::relativeDay(text::lowercased(date), today, text::DayWords::withWeekdays))
    formatted = text::shortMonthDay(*day);

  if (formatted.empty()) return text::shortMonthDay(today) + ", " + std::string(time) + " IST";
  if (time.empty()) return formatted + " IST";
  return formatted + ", " + std::string(time) + " IST";
}

}  // namespace slack
