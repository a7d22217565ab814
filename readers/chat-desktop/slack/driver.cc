#include "readers/chat-desktop/slack/driver.h"

#include <array>
#include <string>
#include <vector>

#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/desktop_options.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/slack/native_parser.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "readers/common/console.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"

namespace slack::desktop {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 6> kWalkedAttributes = {"AXRole",        "AXRoleDescription", "AXTitle",
                                                               "AXDescription", "AXValue",           "AXChildren"};

void printUsage() {
  readers::printText(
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
  const auto opened = readers::openOrPrintError(
      {.application = target::BundleIdentifiers{{std::string(slackBundleId)}},
       .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                   .notRunning = {"SlackNotRunning",
                                  "Slack is not running. Please open the Slack desktop application first."},
                   .noWindow = {"NoWindow",
                                "No focused Slack window. Please open a Slack window and select a channel."}}},
      json::Slash::escaped);
  if (!opened) return;

  NativeSlackParser parser(kWalkRules);
  parser.parse(opened->window);

  if (debug) {
    readers::printDebugBlock("Native Slack", {"Channel: " + parser.channelName, "Workspace: " + parser.workspaceName,
                                              std::string("Is Group/Channel: ") + readers::boolText(parser.isGroup),
                                              std::string("Is Thread: ") + readers::boolText(parser.isThread),
                                              "Messages found: " + std::to_string(parser.messages.size())});
  }

  // Three or more named people make a group even when the title did not say so.
  const bool isGroup = parser.isGroup || chat::countDistinctSenders(parser.messages, {"Unknown"}) >= 3;

  std::vector<std::string> content = chat::renderMessageLines(parser.messages, slack::formatTimestamp);

  std::string chatName = parser.channelName.empty() ? "Unknown Channel" : parser.channelName;
  if (!parser.workspaceName.empty()) chatName += " - " + parser.workspaceName;

  chat::ReadableExtractionResult result{std::move(chatName), std::move(content), isGroup, std::nullopt,
                                        parser.isThread};
  accessibility::printJSON(result, json::Slash::escaped);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return chat::runDesktopReader(args, printUsage, extractNativeSlackContent);
}

}  // namespace slack::desktop
