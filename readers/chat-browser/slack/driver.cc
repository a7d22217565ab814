#include "readers/chat-browser/slack/driver.h"

#include <array>
#include <string>
#include <vector>

#include "readers/chat-browser/slack/context.h"
#include "readers/chat-browser/slack/walkers.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/slack/time_format.h"
#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "shared/accessibility/output.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/accessibility/window_url.h"
#include "shared/browsers/browser_table.h"

namespace slack::browser {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 6> kWalkedAttributes = {"AXRole",        "AXRoleDescription", "AXTitle",
                                                               "AXDescription", "AXValue",           "AXChildren"};

namespace {

using namespace std::string_view_literals;

// The Slack domain first, then the host of its web application.
constexpr std::array kSlackHostHints = {"slack.com"sv, "app.slack.com"sv};

constexpr readers::BrowserReader kBrowserReader{
    .form = readers::CommandLineForm::keyWithAdjacentDebug, .printUsage = printUsage, .extract = extractSlackMessages};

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
  readers::printText(usage);
}

bool decideIsGroup(bool contextIsGroup, const std::vector<SlackMessage>& messages) {
  return contextIsGroup || chat::countDistinctSenders(messages, {"Unknown"}) >= 3;
}

void extractSlackMessages(std::string_view browserKey, bool debug) {
  const auto opened = readers::openOrPrintError(readers::browserWindowPlan(browserKey, readers::kFocusedBrowserWindow),
                                                json::Slash::plain);
  if (!opened) return;

  const std::string url = accessibility::getWindowURL(opened->window, kSlackHostHints);
  const auto panel = findThreadPanel(opened->window, kWalkRules);
  const bool isThread = panel.has_value();
  std::vector<SlackMessage> mainList =
      findSlackMessages(opened->window, kWalkRules, 0, /*isThreadReply=*/false, /*skipThreadPanel=*/true);
  std::vector<SlackMessage> threadList;
  if (panel) threadList = findSlackMessages(*panel, kWalkRules, 0, /*isThreadReply=*/true, /*skipThreadPanel=*/false);
  mainList = fillMissingSenders(fillMissingDates(mainList));
  threadList = fillMissingSenders(fillMissingDates(threadList));
  const SlackContext context = findSlackContext(opened->window, kWalkRules);

  const std::string baseName = context.channelName.empty() ? "Unknown Channel" : context.channelName;
  const std::vector<SlackMessage>& messages = isThread ? threadList : mainList;
  std::string chatName = isThread ? "Thread in " + baseName : baseName;
  if (!context.workspaceName.empty()) chatName += " - " + context.workspaceName;

  if (debug) {
    readers::printDebugBlock("Slack", {"Browser: " + opened->browser->displayName, "URL: " + url,
                                       "Channel: " + context.channelName, "Workspace: " + context.workspaceName,
                                       std::string("Is Group/Channel: ") + readers::boolText(context.isGroup),
                                       std::string("Is Thread: ") + readers::boolText(isThread),
                                       "Messages found: " + std::to_string(messages.size())});
  }

  const bool isGroup = decideIsGroup(context.isGroup, messages);

  std::vector<std::string> content = chat::renderMessageLines(messages, slack::formatTimestamp);

  const chat::ReadableExtractionResult result{std::move(chatName), std::move(content), isGroup, std::nullopt, isThread};
  accessibility::printJSON(result, json::Slash::plain);
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace slack::browser
