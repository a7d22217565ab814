// Turning one message element of the Slack page into a SlackMessage.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/chat-browser/slack/slack_message.h"
#include "shared/accessibility/accessors.h"
#include "shared/text/regex.h"

namespace slack::browser {

using accessibility::AXUIElementRef;

// The patterns, matched ignoring case: a value that is a clock time, a reply count, the texts
// dropped whole, and the phrases removed from the start and then the end of the message text
// (in this order, each once).
extern const text::GuardedPattern kClockValue;
extern const text::GuardedPattern kReplyCount;
extern const std::array<text::GuardedPattern, 3> kFilterPatterns;
extern const std::array<text::GuardedPattern, 6> kLeadingPatterns;
extern const std::array<text::GuardedPattern, 4> kTrailingPatterns;

// Sender, text, date and time, reply count of the message element; always yields a record.
SlackMessage parseSlackMessage(AXUIElementRef element, const SlackWalkRules& rules, bool isThreadReply = false);

// The values and titles of the subtree in walk order; time stamp links contribute nothing.
std::vector<std::string> collectAllText(AXUIElementRef element, const SlackWalkRules& rules, int depth = 0);

// The first description or value of the subtree that reads as a timestamp.
std::optional<std::string> findTimestamp(AXUIElementRef element, const SlackWalkRules& rules, int depth = 0);

// The first button title of the subtree that is no action label.
std::optional<std::string> findSender(AXUIElementRef element, const SlackWalkRules& rules, int depth = 0);

// The first "<n> replies" count of the subtree, above the rules' reply count depth limit.
std::optional<std::int64_t> findReplyCount(AXUIElementRef element, const SlackWalkRules& rules, int depth = 0);

}  // namespace slack::browser
