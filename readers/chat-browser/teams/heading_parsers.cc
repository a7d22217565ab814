#include "readers/chat-browser/teams/heading_parsers.h"

#include <string>

#include "readers/chat-desktop/teams/description_rules.h"
#include "shared/text/dates.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace teams::browser {

std::optional<DateTime> parseDateTimeHeading(std::string_view heading) {
  for (int number = 1; number <= 12; ++number) {
    const std::string_view month = text::monthName(number);
    if (!text::contains(heading, month)) continue;
    const text::Regex* stamp = text::Regex::get(R"((\d{1,2}) ()" + std::string(month) + R"() (\d{4}) (\d{1,2}:\d{2}))");
    if (!stamp) continue;
    if (auto match = stamp->firstMatch(heading))
      return DateTime{*match->group(1) + " " + std::string(month), *match->group(4)};
  }
  return std::nullopt;
}

std::optional<TeamsMessage> parseTeamsHeadingTitle(std::string_view title, std::string_view currentDate,
                                                   std::string_view currentTime) {
  auto message = headingMessage(title, currentDate, currentTime);
  if (message && text::contains(message->message, "Last message:")) return std::nullopt;
  return message;
}

}  // namespace teams::browser
