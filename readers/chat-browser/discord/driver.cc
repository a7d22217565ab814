#include "readers/chat-browser/discord/driver.h"

#include <string_view>

#include "platform/accessibility.h"
#include "shared/browsers/browser_table.h"
#include "readers/chat-browser/common/command_line.h"
#include "readers/chat-browser/discord/time_format.h"
#include "readers/chat-browser/discord/title_context.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/discord/message_pipeline.h"
#include "shared/accessibility/output.h"

namespace discord::browser {
namespace {

using accessibility::JsonForm;

void fail(std::string error, std::string message) { chat::printError(std::move(error), std::move(message), JsonForm::B); }

}  // namespace

void printUsage() {
  const std::string keys = browsers::sortedBrowserKeys();
  chat::printText(
      "Web Discord Message Extractor\n"
      "==============================\n"
      "Extracts messages from Discord web app in browser.\n"
      "\n"
      "Usage:\n"
      "  discord-browser-reader <browser>          Extract from current channel/DM\n"
      "  discord-browser-reader <browser> --debug  Extract with debug output\n"
      "\n"
      "Browsers:\n"
      "  " + keys + "\n"
      "\n"
      "Output:\n"
      "  JSON with:\n"
      "  - chatName: Name of the channel/DM with server\n"
      "  - content: Array of messages in readable format\n"
      "\n"
      "Example:\n"
      "  discord-browser-reader chrome\n"
      "  discord-browser-reader safari --debug\n"
      "\n"
      "Note: Make sure browser has Discord open with a chat visible.\n");
}

void extractDiscordMessages(const std::string& browserKey, bool debug) {
  // Trust comes first: an untrusted process reports that even for an unknown key.
  if (!platform::ax::isProcessTrusted(/*prompt=*/true)) {
    fail("PermissionDenied",
         "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility.");
    return;
  }
  auto browser = browsers::lookupBrowser(browserKey);
  if (!browser) {
    fail("UnknownBrowser", browsers::unknownBrowserMessage(browserKey));
    return;
  }
  auto app = chat::findApplicationByBundleId(browser->bundleIdentifier);
  if (!app) {
    fail("BrowserNotRunning", browser->displayName + " is not running. Please open the browser first.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    fail("NoWindow", "No focused " + browser->displayName + " window. Please open Discord in the browser.");
    return;
  }

  auto messages = normalizeMessages(findDiscordMessages(*window, 0));
  DiscordContext context = findDiscordContext(*window);

  if (debug) {
    chat::printDebugBlock("Discord Web", {"Browser: " + browser->displayName, "Channel: " + context.channelName,
                                          "Server: " + context.serverName,
                                          std::string("Is Group/Channel: ") + chat::boolText(context.isGroup),
                                          "Messages found: " + std::to_string(messages.size())});
  }

  chat::ReadableExtractionResult result;
  result.content = chat::renderMessageLines(messages, formatTimestamp);
  result.chatName = chatNameOf(context.channelName, context.serverName);
  result.isGroup = context.isGroup;
  accessibility::printJSON(result, JsonForm::B);
}

int run(const std::vector<std::string>& args) {
  maxDepth = 100;
  chat::CommandLine commandLine = chat::parseCommandLineB2(args);
  if (commandLine.action == chat::CommandLine::Action::usage) {
    printUsage();
    return commandLine.usageStatus;
  }
  extractDiscordMessages(commandLine.browserArg, commandLine.debugMode);
  return 0;
}

}  // namespace discord::browser
