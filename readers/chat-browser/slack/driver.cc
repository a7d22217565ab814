#include "readers/chat-browser/slack/driver.h"

#include <array>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "shared/browsers/browser_table.h"
#include "readers/chat-browser/common/command_line.h"
#include "readers/chat-browser/slack/context.h"
#include "readers/chat-browser/slack/walkers.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/window_url.h"

namespace slack::browser {
namespace {

using namespace std::string_view_literals;

// The Slack domain first, then the host of its web application.
constexpr std::array kSlackHostHints = {"slack.com"sv, "app.slack.com"sv};

void printError(std::string error, std::string message) {
  chat::printError(std::move(error), std::move(message), accessibility::JsonForm::A);
}

}  // namespace

void printUsage() {
  const std::string usage =
      "Slack Browser Extractor\n"
      "=======================\n"
      "Extracts messages with structured output matching WhatsApp format.\n"
      "\n"
      "Usage:\n"
      "  slack-browser-reader <browser>           Extract from current channel/DM\n"
      "  slack-browser-reader <browser> --debug   Extract with debug output\n"
      "\n"
      "Arguments:\n"
      "  <browser>       Browser to inspect. Supported: " +
      browsers::sortedBrowserKeys() +
      "\n"
      "\n"
      "Examples:\n"
      "  slack-browser-reader chrome\n"
      "  slack-browser-reader brave\n"
      "  slack-browser-reader chrome --debug\n"
      "\n"
      "Output:\n"
      "  JSON with:\n"
      "  - chatName: Name of the channel/DM with workspace\n"
      "  - content: Array of messages in readable format\n"
      "Note: Make sure the browser has Slack open and focused with a chat visible.\n";
  chat::printText(usage);
}

bool decideIsGroup(bool contextIsGroup, const std::vector<SlackMessage>& messages) {
  return contextIsGroup || chat::countDistinctSenders(messages, {"Unknown"}) >= 3;
}

void extractSlackMessages(std::string_view browserKey, bool debug) {
  if (!platform::ax::isProcessTrusted(true)) {
    printError("PermissionDenied",
               "Please enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 "
               "Accessibility.");
    return;
  }
  const auto browser = browsers::lookupBrowser(browserKey);
  if (!browser) {
    printError("UnknownBrowser", browsers::unknownBrowserMessage(browserKey));
    return;
  }
  const auto app = chat::findApplicationByBundleId(browser->bundleIdentifier);
  if (!app) {
    printError("BrowserNotRunning", browser->displayName + " is not running.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  const auto window = accessibility::getFocusedWindow(appElement);
  if (!window) {
    printError("NoFocusedWindow", "No focused " + browser->displayName + " window found.");
    return;
  }

  const std::string url = accessibility::getWindowURL(*window, kSlackHostHints);
  const auto panel = findThreadPanel(*window);
  const bool isThread = panel.has_value();
  std::vector<SlackMessage> mainList = findSlackMessages(*window, 0, false, true);
  std::vector<SlackMessage> threadList;
  if (panel) threadList = findSlackMessages(*panel, 0, true, false);
  mainList = fillMissingSenders(fillMissingDates(mainList));
  threadList = fillMissingSenders(fillMissingDates(threadList));
  const SlackContext context = findSlackContext(*window);

  const std::string baseName = context.channelName.empty() ? "Unknown Channel" : context.channelName;
  const std::vector<SlackMessage>& messages = isThread ? threadList : mainList;
  std::string chatName = isThread ? "Thread in " + baseName : baseName;
  if (!context.workspaceName.empty()) chatName += " - " + context.workspaceName;

  if (debug) {
    chat::printDebugBlock("Slack", {"Browser: " + browser->displayName, "URL: " + url,
                                    "Channel: " + context.channelName, "Workspace: " + context.workspaceName,
                                    std::string("Is Group/Channel: ") + chat::boolText(context.isGroup),
                                    std::string("Is Thread: ") + chat::boolText(isThread),
                                    "Messages found: " + std::to_string(messages.size())});
  }

  const bool isGroup = decideIsGroup(context.isGroup, messages);

  std::vector<std::string> content = chat::renderMessageLines(messages, slack::formatTimestamp);

  const chat::ReadableExtractionResult result{std::move(chatName), std::move(content), isGroup, std::nullopt, isThread};
  accessibility::printJSON(result, accessibility::JsonForm::A);
}

int runSlackBrowserReader(int argc, const char* const argv[]) {
  maxDepth = 100;
  const chat::CommandLine commandLine = chat::parseCommandLineB1(std::vector<std::string>(argv, argv + argc));
  if (commandLine.action == chat::CommandLine::Action::usage) {
    printUsage();
    return commandLine.usageStatus;
  }
  extractSlackMessages(commandLine.browserArg, commandLine.debugMode);
  return 0;
}

}  // namespace slack::browser
