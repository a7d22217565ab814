#include "readers/chat-desktop/teams/message_parsers.h"

#include <array>
#include <string>
#include <vector>

#include "readers/chat-desktop/teams/description_rules.h"
#include "shared/text/dates.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace teams::desktop {
namespace {

constexpr std::string_view kWaitingStatus = "Waiting for another message";
constexpr std::string_view kSendSoonStatus = "We'll send this soon.";
constexpr std::string_view kSendSoonLead = "We'll send this soon. ";
constexpr std::string_view kToday = " Today at ";
constexpr std::string_view kYesterday = " Yesterday at ";

std::string after(std::string_view s, std::size_t pos, std::size_t length) {
  return std::string(s.substr(pos + length));
}

// A description's date and time: "<day> <Month> <year> <h:mm AM|PM>" at the
// very end.
const text::Regex* descriptionStamp() {
  static const text::Regex* const stamp = [] {
    std::string alternation;
    for (int month = 1; month <= 12; ++month) {
      if (!alternation.empty()) alternation += '|';
      alternation += text::monthName(month);
    }
    return text::Regex::get(R"((\d{1,2}) ()" + alternation + R"() (\d{4}) (\d{1,2}:\d{2} (?:AM|PM))$)");
  }();
  return stamp;
}

const text::Regex* headingStamp(std::string_view month) {
  return text::Regex::get(R"((\d{1,2}) ()" + std::string(month) + R"() (\d{4}) (\d{1,2}:\d{2} (?:AM|PM)))");
}

std::optional<DateTime> dayMarkerTime(const std::string& textIn, std::string_view marker, std::string_view date) {
  auto pos = text::findLast(textIn, marker);
  if (!pos) return std::nullopt;
  std::string time = text::trimBlanks(after(textIn, *pos, marker.size()));
  if (text::hasSuffixCanonical(time, ".")) time = text::dropLastCharacters(time, 1);
  if (text::hasSuffixCanonical(time, " P") || text::hasSuffixCanonical(time, " A")) time += "M";
  return DateTime{std::string(date), time};
}

}  // namespace

std::optional<TeamsMessage> parseTeamsMessageDescription(std::string_view description) {
  if (namesInterfaceControl(description)) return std::nullopt;

  std::string body(description);
  if (text::contains(body, kWaitingStatus) && text::contains(body, kSendSoonStatus))
    if (auto pos = text::findFirst(body, kSendSoonLead)) body = after(body, *pos, kSendSoonLead.size());
  if (text::hasSuffixCanonical(body, ".")) body = text::dropLastCharacters(body, 1);
  if (text::hasPrefixCanonical(body, "Sent ")) body = text::dropFirstCharacters(body, 5);
  if (text::hasPrefixCanonical(body, "Sending... ")) body = text::dropFirstCharacters(body, 11);

  std::string date;
  std::string time;
  std::string messageText;
  const bool today = text::contains(body, kToday);
  if (today || text::contains(body, kYesterday)) {
    std::string_view marker = today ? kToday : kYesterday;
    auto pos = text::findLast(body, marker);  // present: the test above found it
    time = text::trimBlanks(after(body, *pos, marker.size()));
    date = today ? "Today" : "Yesterday";
    messageText = body.substr(0, *pos);
  } else {
    auto stamped = splitAtStamp(body, descriptionStamp());
    if (!stamped) return std::nullopt;
    date = std::move(stamped->date);
    time = std::move(stamped->time);
    messageText = std::move(stamped->text);
  }

  const AuthorSplit split = splitAuthor(messageText);
  std::string message = text::trimBlanks(split.message);
  std::string sender = text::trimBlanks(split.sender);
  if (message.empty()) return std::nullopt;
  return TeamsMessage{sender.empty() ? "Unknown" : sender, message, time, date.empty() ? "Today" : date};
}

std::optional<TeamsMessage> parseTeamsHeadingTitle(std::string_view title, std::string_view currentDate,
                                                   std::string_view currentTime) {
  auto message = headingMessage(title, currentDate, currentTime);
  if (message &&
      (text::contains(message->message, kExcludedAuthorPhrase) || text::contains(message->message, "Last message:")))
    return std::nullopt;
  return message;
}

std::optional<DateTime> parseDateTimeHeading(std::string_view textIn) {
  for (int number = 1; number <= 12; ++number) {
    const std::string_view month = text::monthName(number);
    if (!text::contains(textIn, month)) continue;
    const text::Regex* stamp = headingStamp(month);
    if (!stamp) continue;
    if (auto match = stamp->firstMatch(textIn))
      return DateTime{*match->group(1) + " " + std::string(month), *match->group(4)};
  }
  return std::nullopt;
}

std::optional<DateTime> extractDateTimeFromDescription(std::string_view description) {
  std::string body(description);
  if (text::contains(body, kSendSoonStatus))
    if (auto pos = text::findFirst(body, kSendSoonLead)) body = after(body, *pos, kSendSoonLead.size());
  if (text::contains(body, kToday)) return dayMarkerTime(body, kToday, "Today");
  if (text::contains(body, kYesterday)) return dayMarkerTime(body, kYesterday, "Yesterday");
  return parseDateTimeHeading(body);
}

}  // namespace teams::desktop
