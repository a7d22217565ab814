#include "readers/chat-desktop/slack/driver.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "readers/chat-desktop/common/app_window.h"
#include "readers/chat-desktop/common/chat_result.h"
#include "readers/chat-desktop/common/readable_line.h"
#include "readers/chat-desktop/slack/native_parser.h"
#include "readers/chat-desktop/slack/slack_message.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "shared/accessibility/output.h"
#include "shared/text/text.h"

namespace slack_desktop {
namespace {

std::vector<std::string> args;
bool debugMode = false;

void printError(const char* error, const char* message) {
  accessibility::printJSON(accessibility::ErrorOutput{error, message}, accessibility::JsonForm::B);
}

void printLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

void printUsage() {
  std::fputs(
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
      "Note: Make sure Slack desktop app is open with a chat visible.\n",
      stdout);
  std::fflush(stdout);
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
  auto appElement = platform::ax::createApplication(app->pid);
  // The application exposes its full tree only with this switched on; a refusal changes nothing.
  (void)platform::ax::setAttributeValue(appElement, "AXEnhancedUserInterface", platform::Value(true));
  auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    printError("NoWindow", "No focused Slack window. Please open a Slack window and select a channel.");
    return;
  }

  NativeSlackParser parser;
  parser.parse(*window);

  if (debug) {
    printLine("=== DEBUG: Native Slack Extraction ===");
    printLine("Channel: " + parser.channelName);
    printLine("Workspace: " + parser.workspaceName);
    printLine(std::string("Is Group/Channel: ") + flag(parser.isGroup));
    printLine(std::string("Is Thread: ") + flag(parser.isThread));
    printLine("Messages found: " + std::to_string(parser.messages.size()));
    printLine("=== END DEBUG ===\n");
    std::fflush(stdout);
  }

  bool isGroup = parser.isGroup;
  if (!isGroup) {
    // Three or more named people make a group even when the title did not say so.
    std::set<std::string> senders;
    for (const SlackMessage& m : parser.messages) senders.insert(m.sender);
    senders.erase("Unknown");
    isGroup = senders.size() >= 3;
  }

  std::vector<std::string> content;
  content.reserve(parser.messages.size());
  for (const SlackMessage& m : parser.messages)
    content.push_back(chat::renderReadableLine(m.sender, slack::formatTimestamp(m.date, m.time), m.message));

  std::string chatName = parser.channelName.empty() ? "Unknown Channel" : parser.channelName;
  if (!parser.workspaceName.empty()) chatName += " - " + parser.workspaceName;

  chat::ReadableExtractionResult result{std::move(chatName), std::move(content), isGroup, std::nullopt,
                                        parser.isThread};
  accessibility::printJSON(result, accessibility::JsonForm::B);
}

int runSlackDesktopReader(int argc, const char* const argv[]) {
  maxDepth = 100;
  slackBundleId = "com.tinyspeck.slackmacgap";
  args.assign(argv, argv + argc);
  debugMode = false;
  if (args.size() >= 2) {
    const std::string option = text::lowercased(args[1]);
    if (option == "--help" || option == "-h") {
      printUsage();
      return 0;
    }
    if (option == "--debug" || option == "-d") debugMode = true;
  }
  extractNativeSlackContent(debugMode);
  return 0;
}

}  // namespace slack_desktop
