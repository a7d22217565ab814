#include "readers/chat-desktop/teams/conversation.h"

#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/readable_line.h"
#include "readers/common/console.h"
#include "shared/accessibility/output.h"

namespace teams {

void printConversation(const std::vector<TeamsMessage>& messages, const TeamsChatContext& context,
                       FormatTimestamp formatTimestamp, bool debug, std::string_view debugLabel,
                       std::vector<std::string> leadingFacts) {
  const bool isGroup = isGroupConversation(context.isGroup, messages);
  if (debug) {
    std::vector<std::string> facts = std::move(leadingFacts);
    facts.push_back("Chat: " + context.chatName);
    facts.push_back(std::string("Is Group/Channel: ") + readers::boolText(isGroup));
    facts.push_back("Messages found: " + std::to_string(messages.size()));
    readers::printDebugBlock(debugLabel, facts);
  }

  chat::ReadableExtractionResult result;
  result.content = chat::renderMessageLines(messages, formatTimestamp);
  result.chatName = context.chatName.empty() ? "Unknown Chat" : context.chatName;
  result.isGroup = isGroup;
  accessibility::printJSON(result, json::Slash::escaped);
}

}  // namespace teams
