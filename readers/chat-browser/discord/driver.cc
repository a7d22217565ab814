#include "readers/chat-browser/discord/driver.h"

#include "readers/chat-browser/common/command_line.h"
#include "readers/chat-browser/discord/time_format.h"
#include "readers/chat-browser/discord/title_context.h"
#include "readers/common/console.h"
#include "shared/browsers/browser_table.h"

namespace discord::browser {

void printUsage() {
  const std::string keys = browsers::sortedBrowserKeys();
  readers::printText(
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
  const auto opened = readers::openOrPrintError(
      {.application = target::BrowserKey{browserKey},
       .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                   .unknownBrowser = target::kUnknownBrowser,
                   .notRunning = {"BrowserNotRunning", "{browser} is not running. Please open the browser first."},
                   .noWindow = {"NoWindow", "No focused {browser} window. Please open Discord in the browser."}}},
      json::Slash::escaped);
  if (!opened) return;

  const auto messages = normalizeMessages(findDiscordMessages(opened->window, kWalkRules));
  printConversation(messages, findDiscordContext(opened->window), formatTimestamp, debug, "Discord Web",
                    {"Browser: " + opened->browser->displayName});
}

int run(const std::vector<std::string>& args) {
  const chat::CommandLine commandLine = chat::parseKeyWithDebugAnywhere(args);
  if (commandLine.action == chat::CommandLine::Action::usage) {
    printUsage();
    return commandLine.usageStatus;
  }
  extractDiscordMessages(commandLine.browserArg, commandLine.debugMode);
  return 0;
}

}  // namespace discord::browser
