#include "readers/chat-desktop/whatsapp/driver.h"

#include <array>

#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/whatsapp/time_format.h"
#include "readers/chat-desktop/whatsapp/walkers.h"
#include "readers/common/console.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/text/text.h"

namespace whatsapp::desktop {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 5> kWalkedAttributes = {"AXRole", "AXDescription", "AXValue", "AXIdentifier",
                                                               "AXChildren"};

namespace {

constexpr const char* kUsage =
    "WhatsApp Message Reader\n"
    "==========================\n"
    "Extracts messages with structured output.\n"
    "\n"
    "Usage:\n"
    "  whatsapp-desktop-reader              Extract messages from current chat\n"
    "  whatsapp-desktop-reader --chats      List all visible chats\n"
    "\n"
    "Output:\n"
    "  JSON with:\n"
    "  - chatName: Name of the current chat/group\n"
    "  - messages: Array of messages with sender, content, timestamp\n"
    "  - messageCount: Total messages extracted\n"
    "\n"
    "Note: Make sure WhatsApp is open with a chat visible.";

void printLine(const std::string& line) { readers::printText(line + "\n"); }

// Trust (letting the system prompt), the application by its own rule, then its focused or first
// window; the application's interface is left as it is.
target::Plan whatsAppPlan(target::Reports reports) {
  return {
      .application = target::FindApplication(findWhatsApp), .enhancedInterface = false, .reports = std::move(reports)};
}

}  // namespace

Mode modeFor(const std::optional<std::string>& firstArgument) {
  if (!firstArgument) return Mode::messages;
  const std::string& a = *firstArgument;
  if (a == "--chats" || a == "-c" || a == "chats") return Mode::chats;
  if (a == "--help" || a == "-h" || a == "help") return Mode::help;
  return Mode::messages;  // "--json", "-j" and anything else
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  std::optional<std::string> command;
  if (args.size() > 1) command = text::lowercased(args[1]);
  switch (modeFor(command)) {
    case Mode::messages:
      extractMessages();
      break;
    case Mode::chats:
      listChats();
      break;
    case Mode::help:
      printUsage();
      break;
  }
  return 0;
}

void printUsage() { printLine(kUsage); }

std::string renderMessageLine(const Message& message) {
  return chat::renderReadableLine(message.sender, formatTimestamp(message.timestamp), message.content,
                                  message.replyTo.value_or(""));
}

bool decideIsGroup(const std::vector<Message>& messages, bool isGroupChat) {
  return isGroupChat || chat::countDistinctSenders(messages, {"You", "Unknown"}) > 1;
}

chat::ReadableExtractionResult readConversation(accessibility::AXUIElementRef window) {
  const std::string chatName = getCurrentChatName(window);
  std::vector<Message> messages;
  bool isGroupChat = false;
  collectMessages(window, 0, chatName, messages, isGroupChat);
  const bool isShowingLatestMessages = !hasGoToRecentMessageButton(window, 0);

  std::vector<std::string> lines;
  lines.reserve(messages.size());
  for (const Message& m : messages) lines.push_back(renderMessageLine(m));
  return {chatName, std::move(lines), decideIsGroup(messages, isGroupChat), isShowingLatestMessages, std::nullopt};
}

ChatListResult readChatList(accessibility::AXUIElementRef window) {
  ChatListResult result;
  collectChats(window, 0, result.chats);
  result.count = static_cast<long long>(result.chats.size());
  result.extractionTimestamp = accessibility::getCurrentTimestamp();
  return result;
}

void extractMessages() {
  // The message mode reports a failure as one plain line, not as a record.
  const target::Opened opened = target::openTarget(whatsAppPlan({
      .notTrusted =
          {"PermissionDenied",
           "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility"},
      .notRunning = {"AppNotFound", "WhatsApp is not running."},
      .noWindow = {"NoWindow", "No WhatsApp window found."},
  }));
  if (!opened.target) {
    printLine("Error: " + opened.report.message);
    return;
  }
  accessibility::printJSON(readConversation(opened.target->window), json::Slash::escaped);
}

void listChats() {
  const auto opened =
      readers::openOrPrintError(whatsAppPlan({
                                    .notTrusted = {"PermissionDenied", "Enable Accessibility permissions."},
                                    .notRunning = {"AppNotFound", "WhatsApp is not running."},
                                    .noWindow = {"NoWindow", "No WhatsApp window found."},
                                }),
                                json::Slash::escaped);
  if (!opened) return;
  accessibility::printJSON(readChatList(opened->window), json::Slash::escaped);
}

}  // namespace whatsapp::desktop
