#include "readers/chat-desktop/slack/driver.h"

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/slack/native_parser.h"
#include "readers/chat-desktop/slack/slack_message.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "shared/accessibility/output.h"

namespace slack::desktop {
namespace {

void printError(const char* error, const char* message) {
  chat::printError(error, message, accessibility::JsonForm::B);
}

}  // namespace

void printUsage() {
  chat::printText(
      "Native Slack Desktop Message Reader\n"
      "===============================\n"
      "Extracts messages from the native Slack desktop app.\n"
      "\n"
      "Usage:\n"
      "  slack-desktop-reader           Extract from current channel/DM\n"
      "  slack-desktop-reader --debug   Extract with debug output\n"
      "\n"
      "Output:\n"
      "  JSON with:\n"
      "  - chatName: Name of the channel/DM with workspace\n"
      "  - content: Array of messages in readable format\n"
      "\n"
      "Note: Make sure Slack desktop app is open with a chat visible.\n");
}

void extractNativeSlackContent(bool debug) {
  if (!platform::ax::isProcessTrusted(true)) {
    printError("PermissionDenied",
               "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility.");
    return;
  }
  auto app = chat::findApplicationByBundleId(slackBundleId);
  if (!app) {
    printError("SlackNotRunning", "Slack is not running. Please open the Slack desktop application first.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    printError("NoWindow", "No focused Slack window. Please open a Slack window and select a channel.");
    return;
  }

  NativeSlackParser parser;
  parser.parse(*window);

  if (debug) {
    chat::printDebugBlock("Native Slack", {"Channel: " + parser.channelName, "Workspace: " + parser.workspaceName,
                                           std::string("Is Group/Channel: ") + chat::boolText(parser.isGroup),
                                           std::string("Is Thread: ") + chat::boolText(parser.isThread),
                                           "Messages found: " + std::to_string(parser.messages.size())});
  }

  // Three or more named people make a group even when the title did not say so.
  const bool isGroup = parser.isGroup || chat::countDistinctSenders(parser.messages, {"Unknown"}) >= 3;

  std::vector<std::string> content = chat::renderMessageLines(parser.messages, slack::formatTimestamp);

  std::string chatName = parser.channelName.empty() ? "Unknown Channel" : parser.channelName;
  if (!parser.workspaceName.empty()) chatName += " - " + parser.workspaceName;

  chat::ReadableExtractionResult result{std::move(chatName), std::move(content), isGroup, std::nullopt,
                                        parser.isThread};
  accessibility::printJSON(result, accessibility::JsonForm::B);
}

int runSlackDesktopReader(int argc, const char* const argv[]) {
  maxDepth = 100;
  slackBundleId = "com.tinyspeck.slackmacgap";
  const chat::DesktopOptions options = chat::parseDesktopOptions(std::vector<std::string>(argv, argv + argc));
  if (options.help) {
    printUsage();
    return 0;
  }
  extractNativeSlackContent(options.debug);
  return 0;
}

}  // namespace slack::desktop
