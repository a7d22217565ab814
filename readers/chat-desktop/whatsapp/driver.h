// whatsapp-desktop-reader's command line and its two modes: the open conversation as readable
// lines, or the visible chat list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "readers/chat-common/chat_result.h"
#include "readers/chat-desktop/whatsapp/records.h"
#include "shared/accessibility/accessors.h"

namespace whatsapp::desktop {

// The program: dispatches on the first argument after the program path, lower-cased, and on
// nothing else; always returns 0.
int run(const std::vector<std::string>& args);

enum class Mode { messages, chats, help };
// What a lower-cased first argument asks for (none: messages).
Mode modeFor(const std::optional<std::string>& firstArgument);

void printUsage();
void extractMessages();
void listChats();

// The message mode's result for a window, and its parts.
chat::ReadableExtractionResult readConversation(accessibility::AXUIElementRef window);
std::string renderMessageLine(const Message& message);
bool decideIsGroup(const std::vector<Message>& messages, bool isGroupChat);

// The chat-list mode's result for a window.
ChatListResult readChatList(accessibility::AXUIElementRef window);

}  // namespace whatsapp::desktop
