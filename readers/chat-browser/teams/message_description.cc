#include "readers/chat-browser/teams/message_description.h"

#include <array>
#include <string>
#include <vector>

#include "readers/chat-desktop/teams/description_rules.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace teams::browser {
namespace {

constexpr std::array<std::string_view, 9> kDayWords = {"Today",    "Yesterday", "Monday",   "Tuesday", "Wednesday",
                                                       "Thursday", "Friday",    "Saturday", "Sunday"};

constexpr std::string_view kFullDate =
    R"((\d{1,2})\s+(January|February|March|April|May|June|July|August|September|October|November|December)\s+(\d{4})\s+(\d{1,2}:\d{2})$)";

}  // namespace

std::optional<TeamsMessage> parseTeamsMessageDescription(std::string_view description) {
  if (namesInterfaceControl(description)) return std::nullopt;
  if (!text::hasSuffixCanonical(description, ".")) return std::nullopt;
  std::string body = text::dropLastCharacters(description, 1);
  if (text::hasPrefixCanonical(body, "Sent ")) body = text::dropFirstCharacters(body, 5);

  std::string date;
  std::string time;
  std::string senderPart;
  if (auto at = text::findLast(body, " at ")) {
    time = text::trimBlanks(std::string_view(body).substr(*at + 4));
    const std::string before = body.substr(0, *at);
    for (auto day : kDayWords) {
      if (text::hasSuffixCanonical(before, " " + std::string(day))) {
        date = day;
        senderPart = text::dropLastCharacters(before, text::characterCount(day) + 1);
        break;
      }
    }
    if (date.empty()) senderPart = before;
  } else {
    auto stamped = splitAtStamp(body, text::Regex::get(kFullDate));
    if (!stamped) return std::nullopt;
    date = std::move(stamped->date);
    time = std::move(stamped->time);
    senderPart = std::move(stamped->text);
  }

  // The sender is the last one or two name-like words; what comes before them is the message.
  const AuthorSplit split = splitAuthor(senderPart);
  const std::string message = text::trimBlanks(split.message);
  const std::string sender = text::trimBlanks(split.sender);
  if (message.empty()) return std::nullopt;
  return TeamsMessage{sender.empty() ? "Unknown" : sender, message, time, date.empty() ? "Today" : date};
}

}  // namespace teams::browser
