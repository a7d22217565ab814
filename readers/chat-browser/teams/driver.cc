#include "readers/chat-browser/teams/driver.h"

#include "platform/accessibility.h"
#include "shared/browsers/browser_table.h"
#include "readers/chat-browser/common/command_line.h"
#include "readers/chat-browser/teams/browser_walk.h"
#include "readers/chat-browser/teams/chat_context.h"
#include "readers/chat-browser/teams/time_format.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "shared/accessibility/output.h"

namespace teams::browser {
namespace {

void printError(std::string error, std::string message) {
  chat::printError(std::move(error), std::move(message), accessibility::JsonForm::B);
}

}  // namespace

void printUsage() {
  std::string usage =
      "Teams Browser Reader: Teams on the web\n"
      "======================================\n"
      "Extracts messages from Microsoft Teams web app in browser.\n"
      "\n"
      "Usage:\n"
      "  teams-browser-reader <browser>          Extract from current chat/channel\n"
      "  teams-browser-reader <browser> --debug  Extract with debug output\n"
      "\n"
      "Browsers:\n"
      "  " + browsers::sortedBrowserKeys() + "\n"
      "\n"
      "Output:\n"
      "  JSON with:\n"
      "  - chatName: Name of the chat/channel\n"
      "  - content: Array of messages in readable format\n"
      "\n"
      "Example:\n"
      "  teams-browser-reader chrome\n"
      "  teams-browser-reader edge --debug\n"
      "\n"
      "Note: Make sure browser has Microsoft Teams open with a chat visible.\n";
  chat::printText(usage);
}

void extractTeamsMessages(std::string_view browserKey, bool debug) {
  if (!platform::ax::isProcessTrusted(true)) {
    printError("PermissionDenied",
               "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility.");
    return;
  }
  const auto browser = browsers::lookupBrowser(browserKey);
  if (!browser) {
    printError("UnknownBrowser", browsers::unknownBrowserMessage(browserKey));
    return;
  }
  const auto app = chat::findApplicationByBundleId(browser->bundleIdentifier);
  if (!app) {
    printError("BrowserNotRunning", browser->displayName + " is not running. Please open the browser first.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  const auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    printError("NoWindow", "No focused " + browser->displayName + " window. Please open Teams in the browser.");
    return;
  }

  const auto messages = findAllTeamsMessages(*window);
  const TeamsChatContext context = findTeamsChatContext(*window);
  const bool isGroup = teams::isGroupConversation(context.isGroup, messages);

  if (debug) {
    chat::printDebugBlock("Web Teams", {"Browser: " + browser->displayName, "Chat: " + context.chatName,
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
  const chat::CommandLine commandLine = chat::parseCommandLineB2(args);
  if (commandLine.action == chat::CommandLine::Action::usage) {
    printUsage();
    return commandLine.usageStatus;
  }
  extractTeamsMessages(commandLine.browserArg, commandLine.debugMode);
  return 0;
}

}  // namespace teams::browser
