#include "readers/chat-browser/teams/driver.h"

#include "readers/chat-browser/teams/browser_walk.h"
#include "readers/chat-browser/teams/chat_context.h"
#include "readers/chat-browser/teams/time_format.h"
#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/browsers/browser_table.h"

namespace teams::browser {

namespace {

const readers::BrowserWindow kBrowserWindow =
    readers::workspaceChatWindow({"NoWindow", "No focused {browser} window. Please open Teams in the browser."});

constexpr readers::BrowserReader kBrowserReader{
    .form = readers::CommandLineForm::keyWithDebugAnywhere, .printUsage = printUsage, .extract = extractTeamsMessages};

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
      "  " +
      browsers::sortedBrowserKeys() +
      "\n"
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
  readers::printText(usage);
}

void extractTeamsMessages(std::string_view browserKey, bool debug) {
  const auto opened =
      readers::openOrPrintError(readers::browserWindowPlan(browserKey, kBrowserWindow), json::Slash::escaped);
  if (!opened) return;

  const auto messages = findAllTeamsMessages(opened->window);
  const TeamsChatContext context = findTeamsChatContext(opened->window);
  printConversation(messages, context, formatTimestamp, debug, "Web Teams",
                    {"Browser: " + opened->browser->displayName});
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot;
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace teams::browser
