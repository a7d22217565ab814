#include "readers/chat-browser/slack/message_parser.h"

#include <array>
#include <string_view>

#include "readers/chat-desktop/slack/action_labels.h"
#include "shared/accessibility/walk.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace slack::browser {
namespace {

using namespace std::string_view_literals;

// Button titles that name an action rather than a person.
constexpr std::array kSenderRejectionLabels = {
    "More actions"sv, "Reply"sv,        "Bookmark"sv,        "Share"sv,           "Emoji"sv,
    "Pin"sv,          "Add reaction"sv, "Reply in thread"sv, "Reply to thread"sv, "View thread"sv,
    "Details"sv,      "Join channel"sv, "Give it a try"sv,
};

// Texts of the message element that are chrome, not content (compared once trimmed).
constexpr std::array kSkipSet = {
    "APP"sv,
    "BOT"sv,
    "WEBHOOK"sv,
    "\n"sv,
    "  "sv,
    "Edited"sv,
    "More actions"sv,
    "Reply"sv,
    "Bookmark"sv,
    "Share"sv,
    "View thread"sv,
    "Message actions"sv,
    "Add reaction\u2026"sv,
    "Reply to thread"sv,
    "Reply in thread"sv,
    "React with white_tick"sv,
    "React with eyes"sv,
    "React with raised_hands"sv,
};

std::string removeMatches(std::string s, const text::GuardedPattern& pattern) {
  if (!pattern.mayMatch(s)) return s;
  if (const text::Regex* regex = pattern.regex()) return regex->replaceAll(s, "");
  return s;
}

bool hasAmOrPm(std::string_view s) { return text::contains(s, "AM") || text::contains(s, "PM"); }

bool isUsableText(const std::optional<std::string>& s) { return s && !s->empty() && *s != "\n"; }

// The reply count in `s`, when the pattern finds one: the number, or none when it overflows.
std::optional<std::optional<std::int64_t>> replyCountIn(std::string_view s) {
  const text::Regex* regex = kReplyCount.regex();
  if (regex == nullptr || !kReplyCount.mayMatch(s)) return std::nullopt;
  auto match = regex->firstMatch(s);
  if (!match) return std::nullopt;
  return text::parseInteger(match->group(1).value_or(""));
}

bool isDroppedText(std::string_view trimmed, std::string_view sender, std::string_view time) {
  if (trimmed.empty()) return true;
  for (std::string_view skip : kSkipSet)
    if (trimmed == skip) return true;
  if (trimmed == sender || trimmed == time) return true;
  for (const text::GuardedPattern& pattern : kFilterPatterns)
    if (pattern.matchesAnywhere(trimmed)) return true;
  return text::lowercased(trimmed) == "just now";
}

}  // namespace

// Each pattern with a literal that any match holds, in any letter case: a text without it is not
// searched.
constexpr auto kCase = text::kRegexCaseInsensitive;
const text::GuardedPattern kClockValue{R"(^\d{1,2}:\d{2}(\s*(AM|PM))?$)", ":", kCase};
const text::GuardedPattern kReplyCount{R"((\d+)\s+repl(?:y|ies))", "repl", kCase};
const std::array<text::GuardedPattern, 3> kFilterPatterns = {{
    {R"(^\d{1,2}:\d{2}(:\d{2})?(\s*(AM|PM))?$)", ":", kCase},
    {R"(^\d+\s+repl(?:y|ies)$)", "repl", kCase},
    {R"(^\d+\s+(second|minute|hour|day|week|month|year)s?\s+ago$)", "ago", kCase},
}};
const std::array<text::GuardedPattern, 6> kLeadingPatterns = {{
    {R"(^Today\s+at\s+\d{1,2}:\d{2}(:\d{2})?\s*(AM|PM)\s*)", "today", kCase},
    {R"(^Yesterday\s+at\s+\d{1,2}:\d{2}(:\d{2})?\s*(AM|PM)\s*)", "yesterday", kCase},
    {R"(^\d{1,2}\s+(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\s*(\d{4})?\s+at\s+\d{1,2}:\d{2}(:\d{2})?\s*(AM|PM)\s*)",
     ":", kCase},
    {R"(^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)\s+at\s+\d{1,2}:\d{2}(:\d{2})?\s*(AM|PM)\s*)", ":",
     kCase},
    {R"(^\d+\s+(second|minute|hour|day|week|month|year)s?\s+ago\s*)", "ago", kCase},
    {R"(^just\s+now\s*)", "just", kCase},
}};
const std::array<text::GuardedPattern, 4> kTrailingPatterns = {{
    {R"(\s*Message actions.*$)", "message actions", kCase},
    {R"(\s*React with.*$)", "react with", kCase},
    {R"(\s*Add reaction.*$)", "add reaction", kCase},
    {R"(\s*Reply to thread.*$)", "reply to thread", kCase},
}};

std::vector<std::string> collectAllText(AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  std::vector<std::string> texts;
  accessibility::walk(
      element, rules.maxDepth,
      [&](AXUIElementRef visited, int) {
        if (accessibility::getRole(visited) == "AXLink") {
          const std::string joined =
              accessibility::getDescription(visited).value_or("") + " " + accessibility::getTitle(visited).value_or("");
          // A time stamp link: neither it nor anything below it is message text.
          if (text::contains(joined, " at ") && hasAmOrPm(joined)) return accessibility::Next::skip;
        } else {
          if (auto value = accessibility::getValue(visited); isUsableText(value)) texts.push_back(std::move(*value));
          if (auto title = accessibility::getTitle(visited); isUsableText(title)) texts.push_back(std::move(*title));
        }
        return accessibility::Next::descend;
      },
      depth);
  return texts;
}

std::optional<std::string> findTimestamp(AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  return accessibility::findFirstValue(
      element, rules.maxDepth,
      [](AXUIElementRef candidate) -> std::optional<std::string> {
        if (auto description = accessibility::getDescription(candidate);
            description && text::contains(*description, "at ") && hasAmOrPm(*description))
          return description;
        if (auto value = accessibility::getValue(candidate);
            value && !value->empty() && kClockValue.matchesAnywhere(*value))
          return value;
        return std::nullopt;
      },
      depth);
}

std::optional<std::string> findSender(AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  return accessibility::findFirstValue(
      element, rules.maxDepth,
      [](AXUIElementRef candidate) -> std::optional<std::string> {
        if (accessibility::getRole(candidate) != "AXButton") return std::nullopt;
        // Labels count as whole words written as the page writes them, so names such as "Pinky" or
        // "Sharon" stay senders.
        auto title = accessibility::getTitle(candidate);
        if (title && !title->empty() &&
            !slack::containsAnyLabelWord(*title, kSenderRejectionLabels, slack::LabelCase::exact))
          return title;
        return std::nullopt;
      },
      depth);
}

std::optional<std::int64_t> findReplyCount(AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  std::optional<std::int64_t> found;
  accessibility::walk(
      element, rules.replyCountDepthLimit,
      [&](AXUIElementRef visited, int) {
        const auto role = accessibility::getRole(visited);
        std::optional<std::string> counted;
        if (role == "AXButton" || role == "AXLink")
          counted = accessibility::getTitle(visited);
        else if (role == "AXStaticText")
          counted = accessibility::getValue(visited);
        const auto count = counted ? replyCountIn(*counted) : std::nullopt;
        if (!count) return accessibility::Next::descend;
        // A count too large for a number ends the search below this element only.
        if (!*count) return accessibility::Next::skip;
        found = *count;
        return accessibility::Next::stop;
      },
      depth);
  return found;
}

SlackMessage parseSlackMessage(AXUIElementRef element, const SlackWalkRules& rules, bool isThreadReply) {
  const std::vector<std::string> texts = collectAllText(element, rules);
  const std::string timestamp = findTimestamp(element, rules).value_or("");

  std::string date, time;
  if (text::contains(timestamp, " at ")) {
    const auto parts = text::split(timestamp, " at ");
    date = text::trimBlanks(parts[0]);
    time = text::trimBlanks(parts[1]);
  } else {
    time = timestamp;
  }

  std::string sender = findSender(element, rules).value_or("Unknown");
  const std::optional<std::int64_t> replyCount = findReplyCount(element, rules);

  std::string joined;
  bool first = true;
  for (const std::string& t : texts) {
    if (isDroppedText(text::trimBlanks(t), sender, time)) continue;
    if (!first) joined += ' ';
    joined += t;
    first = false;
  }
  std::string message = text::trimBlanks(joined);
  for (const text::GuardedPattern& pattern : kLeadingPatterns) message = removeMatches(std::move(message), pattern);
  for (const text::GuardedPattern& pattern : kTrailingPatterns) message = removeMatches(std::move(message), pattern);
  message = text::trimBlanks(message);

  return SlackMessage{std::move(sender), std::move(message), std::move(time),
                      std::move(date),   isThreadReply,      replyCount};
}

}  // namespace slack::browser
