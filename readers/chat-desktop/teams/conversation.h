// What both Teams readers do once their window is open: the chat's context record, and the
// printing of the debug block and the document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-desktop/teams/teams_message.h"

namespace teams {

// The chat name and group flag of the open chat; each reader has its own title rule.
struct TeamsChatContext {
  std::string chatName;  // empty when the title names none
  bool isGroup = false;

  friend bool operator==(const TeamsChatContext&, const TeamsChatContext&) = default;
};

using FormatTimestamp = std::string (*)(std::string_view date, std::string_view time);

// The group flag by isGroupConversation; with `debug`, the block labelled `debugLabel`: the
// reader's own `leadingFacts`, then chat name, group flag and message count. Then the chat as a
// ReadableExtractionResult: one readable line per message with the reader's display times, the
// chat name ("Unknown Chat" when the title named none), the group flag.
void printConversation(const std::vector<TeamsMessage>& messages, const TeamsChatContext& context,
                       FormatTimestamp formatTimestamp, bool debug, std::string_view debugLabel,
                       std::vector<std::string> leadingFacts);

}  // namespace teams
