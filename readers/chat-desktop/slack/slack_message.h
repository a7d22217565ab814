// The reader's walk rules and its message record.
#pragma once

#include <string>

namespace slack::desktop {

// What the element walks need to know; the program passes kWalkRules, tests their own.
struct SlackWalkRules {
  // Elements at this depth or deeper (the walk's start is depth 0) are never read. The text
  // collection of a message keeps a limit of its own.
  int maxDepth = 0;
};
inline constexpr SlackWalkRules kWalkRules{.maxDepth = 100};

// One message as read from the window. Never encoded; the parser makes and replaces records.
struct SlackMessage {
  std::string sender;   // "Unknown" when no name was found
  std::string message;  // may be empty when a sender was found
  std::string time;     // time part of the timestamp, may be empty
  std::string date;     // date part as the application shows it ("Today", "Jan 5th"), may be empty
};

}  // namespace slack::desktop
