#include "readers/chat-browser/discord/driver.h"

#include <array>

#include "readers/chat-browser/discord/time_format.h"
#include "readers/chat-browser/discord/title_context.h"
#include "readers/common/browser_reader.h"
#include "readers/common/console.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/browsers/browser_table.h"

namespace discord::browser {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 4> kWalkedAttributes = {"AXRoleDescription", "AXTitle", "AXValue", "AXChildren"};

namespace {

const readers::BrowserWindow kBrowserWindow =
    readers::workspaceChatWindow({"NoWindow", "No focused {browser} window. Please open Discord in the browser."});

constexpr readers::BrowserReader kBrowserReader{.form = readers::CommandLineForm::keyWithDebugAnywhere,
                                                .printUsage = printUsage,
                                                .extract = extractDiscordMessages};

}  // namespace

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
      "  " +
      keys +
      "\n"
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

void extractDiscordMessages(std::string_view browserKey, bool debug) {
  const auto opened =
      readers::openOrPrintError(readers::browserWindowPlan(browserKey, kBrowserWindow), json::Slash::escaped);
  if (!opened) return;

  const auto messages = normalizeMessages(findDiscordMessages(opened->window, kWalkRules));
  printConversation(messages, findDiscordContext(opened->window), formatTimestamp, debug, "Discord Web",
                    {"Browser: " + opened->browser->displayName});
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return readers::runBrowserReader(args, kBrowserReader);
}

}  // namespace discord::browser
