// What the two personal-messaging browser readers (WhatsApp Web, LinkedIn messaging) share: the
// chat context their searches return and the display time of their message lines.
#pragma once

#include <string>
#include <string_view>

namespace chat {

// The open chat's name (empty when none was found) and whether the page marks it as a group.
struct ChatContext {
  std::string name;
  bool isGroup = false;

  friend bool operator==(const ChatContext&, const ChatContext&) = default;
};

// A message's time as the page shows it into its display time: "Unknown time" when empty, " IST"
// appended when it holds "AM" or "PM" and not yet "IST"; any other time unchanged. Nothing is
// parsed and no zone conversion takes place.
std::string formatTimestamp(std::string_view time);

}  // namespace chat
