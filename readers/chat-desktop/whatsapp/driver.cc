#include "readers/chat-desktop/whatsapp/driver.h"

#include "platform/accessibility.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/whatsapp/time_format.h"
#include "readers/chat-desktop/whatsapp/walkers.h"
#include "shared/accessibility/output.h"
#include "shared/text/text.h"

namespace whatsapp::desktop {

std::vector<std::string> args;
std::optional<std::string> command;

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

void printLine(const std::string& line) { chat::printText(line + "\n"); }

enum class WindowFailure { notTrusted, notRunning, noWindow };

struct WindowLookup {
  std::optional<accessibility::AXUIElementRef> window;
  WindowFailure failure = WindowFailure::noWindow;
};

// Trust (letting the system prompt), the application, then its focused or first window.
WindowLookup findWindow() {
  if (!platform::ax::isProcessTrusted(true)) return {std::nullopt, WindowFailure::notTrusted};
  auto app = findWhatsApp();
  if (!app) return {std::nullopt, WindowFailure::notRunning};
  auto window = chat::focusedOrFirstWindow(platform::ax::createApplication(app->pid));
  if (!window) return {std::nullopt, WindowFailure::noWindow};
  return {window, WindowFailure::noWindow};
}

}  // namespace

Mode modeFor(const std::optional<std::string>& firstArgument) {
  if (!firstArgument) return Mode::messages;
  const std::string& a = *firstArgument;
  if (a == "--chats" || a == "-c" || a == "chats") return Mode::chats;
  if (a == "--help" || a == "-h" || a == "help") return Mode::help;
  return Mode::messages;  // "--json", "-j" and anything else
}

int run(int argc, const char* const* argv) {
  args.assign(argv, argv + argc);
  command.reset();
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
  const WindowLookup lookup = findWindow();
  if (!lookup.window) {
    switch (lookup.failure) {
      case WindowFailure::notTrusted:
        printLine("Error: Enable Accessibility permissions in System Settings → Privacy & Security → Accessibility");
        break;
      case WindowFailure::notRunning:
        printLine("Error: WhatsApp is not running.");
        break;
      case WindowFailure::noWindow:
        printLine("Error: No WhatsApp window found.");
        break;
    }
    return;
  }
  accessibility::printJSON(readConversation(*lookup.window), accessibility::JsonForm::B);
}

void listChats() {
  const WindowLookup lookup = findWindow();
  if (!lookup.window) {
    accessibility::ErrorOutput error;
    switch (lookup.failure) {
      case WindowFailure::notTrusted:
        error = {"PermissionDenied", "Enable Accessibility permissions."};
        break;
      case WindowFailure::notRunning:
        error = {"AppNotFound", "WhatsApp is not running."};
        break;
      case WindowFailure::noWindow:
        error = {"NoWindow", "No WhatsApp window found."};
        break;
    }
    accessibility::printJSON(error, accessibility::JsonForm::B);
    return;
  }
  accessibility::printJSON(readChatList(*lookup.window), accessibility::JsonForm::B);
}

}  // namespace whatsapp::desktop
