#include "readers/chat-desktop/slack/time_format.h"

#include "readers/chat-common/readable_line.h"
#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace slack {

std::string formatTimestamp(std::string_view date, std::string_view time) {
  // Read on every call: lines formatted either side of midnight take different days.
  const text::CivilDate today = text::today();
  std::string day(date);
  if (auto relative = text::relativeDay(text::lowercased(date), today, text::DayWords::withWeekdays))
    day = text::shortMonthDay(*relative);
  return chat::displayTime(day, time, today);
}

}  // namespace slack
