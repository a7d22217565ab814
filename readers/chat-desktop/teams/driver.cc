#include "readers/chat-desktop/teams/driver.h"

#include "platform/accessibility.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/teams/chat_context.h"
#include "readers/chat-desktop/teams/desktop_walk.h"
#include "readers/chat-desktop/teams/time_format.h"
#include "shared/accessibility/output.h"

namespace teams::desktop {
namespace {

constexpr std::string_view kUsage =
    "Teams Desktop Reader: reads the open chat\n"
    "=========================================\n"
    "Extracts messages from the native Microsoft Teams desktop app.\n"
    "\n"
    "Usage:\n"
    "  teams-desktop-reader          Extract from current chat/channel\n"
    "  teams-desktop-reader --debug  Extract with debug output\n"
    "\n"
    "Output:\n"
    "  JSON with:\n"
    "  - chatName: Name of the chat/channel\n"
    "  - content: Array of messages in readable format\n"
    "\n"
    "Note: Make sure Microsoft Teams is open with a chat visible.\n";

void printError(std::string error, std::string message) {
  chat::printError(std::move(error), std::move(message), accessibility::JsonForm::B);
}

}  // namespace

void printUsage() { chat::printText(kUsage); }

void extractTeamsMessages(bool debug) {
  if (!platform::ax::isProcessTrusted(true)) {
    printError("PermissionDenied",
               "Enable Accessibility permissions in System Settings \u2192 "
               "Privacy & Security \u2192 Accessibility.");
    return;
  }
  auto app = chat::findApplicationByBundleId(teamsBundleId);
  if (!app) app = chat::findApplicationByBundleId(teamsOldBundleId);
  if (!app) {
    printError("AppNotRunning", std::string(teamsAppName) + " is not running. Please open Microsoft Teams first.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    printError("NoWindow", "No focused " + std::string(teamsAppName) + " window. Please open a Teams chat.");
    return;
  }

  const TeamsChatContext context = findTeamsChatContext(*window);
  const auto messages = findAllTeamsMessages(*window);
  const bool isGroup = teams::isGroupConversation(context.isGroup, messages);

  if (debug) {
    chat::printDebugBlock("Native Teams", {"Chat: " + context.chatName,
                                           std::string("Is Group/Channel: ") + chat::boolText(isGroup),
                                           "Messages found: " + std::to_string(messages.size())});
  }

  chat::ReadableExtractionResult result;
  result.content = chat::renderMessageLines(messages, formatTimestamp);
  result.chatName = context.chatName.empty() ? "Unknown Chat" : context.chatName;
  result.isGroup = isGroup;
  accessibility::printJSON(result, accessibility::JsonForm::B);
}

int run(const std::vector<std::string>& args) {
  const chat::DesktopOptions options = chat::parseDesktopOptions(args);
  if (options.help) {
    printUsage();
    return 0;
  }
  extractTeamsMessages(options.debug);
  return 0;
}

}  // namespace teams::desktop
