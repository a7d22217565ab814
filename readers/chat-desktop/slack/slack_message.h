// The reader's walk rules and its message record.
#pragma once

#include <string>

#include "readers/chat-desktop/slack/walk_rules.h"

namespace slack::desktop {

using slack::SlackWalkRules;
inline constexpr SlackWalkRules kWalkRules{.maxDepth = 100, .textDepthLimit = 30};

// One message as read from the window. Never encoded; the parser makes and replaces records.
struct SlackMessage {
  std::string sender;   // "Unknown" when no name was found
  std::string message;  // may be empty when a sender was found
  std::string time;     // time part of the timestamp, may be empty
  std::string date;     // date part as the application shows it ("Today", "Jan 5th"), may be empty
};

}  // namespace slack::desktop
