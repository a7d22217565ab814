// The reader's globals and its message record.
#pragma once

#include <string>

namespace slack::desktop {

// Depth limit of the element walks, read at each call (the text collection has its own).
inline int maxDepth = 100;
inline std::string slackBundleId = "com.tinyspeck.slackmacgap";

// One message as read from the window. Never encoded; the parser makes and replaces records.
struct SlackMessage {
  std::string sender;   // "Unknown" when no name was found
  std::string message;  // may be empty when a sender was found
  std::string time;     // time part of the timestamp, may be empty
  std::string date;     // date part as the application shows it ("Today", "Jan 5th"), may be empty
};

}  // namespace slack::desktop
