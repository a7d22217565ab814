#include "readers/chat-desktop/discord/driver.h"

#include <array>

#include "readers/chat-common/desktop_options.h"
#include "readers/chat-desktop/discord/time_format.h"
#include "readers/chat-desktop/discord/title_context.h"
#include "readers/common/console.h"
#include "shared/accessibility/read_snapshot.h"

namespace discord::desktop {

// What the walks read from the elements they visit: the first read of one of them on an
// element fetches them all in one round trip.
constexpr std::array<std::string_view, 4> kWalkedAttributes = {"AXRoleDescription", "AXTitle", "AXValue", "AXChildren"};

void printUsage() {
  readers::printText(
      "discord-desktop-reader: native Discord desktop message reader\n"
      "=================================\n"
      "Extracts messages from the native Discord desktop app.\n"
      "\n"
      "Usage:\n"
      "  discord-desktop-reader          Extract from current channel/DM\n"
      "  discord-desktop-reader --debug  Extract with debug output\n"
      "\n"
      "Output:\n"
      "  JSON with:\n"
      "  - chatName: Name of the channel/DM with server\n"
      "  - content: Array of messages in readable format\n"
      "\n"
      "Note: Make sure Discord desktop app is open with a chat visible.\n");
}

void extractDiscordMessages(bool debug) {
  const std::string app(discordAppName);
  const auto opened = readers::openOrPrintError(
      {.application = target::BundleIdentifiers{{std::string(discordBundleId)}},
       .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                   .notRunning = {"AppNotRunning",
                                  app + " is not running. Please open the Discord desktop application first."},
                   .noWindow = {"NoWindow",
                                "No focused " + app + " window. Please open Discord with a channel/DM visible."}}},
      json::Slash::escaped);
  if (!opened) return;

  const auto messages = normalizeMessages(findDiscordMessages(opened->window, kWalkRules));
  printConversation(messages, findDiscordContext(opened->window), formatTimestamp, debug, "Native Discord",
                    {"App: " + app});
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot(kWalkedAttributes);
  return chat::runDesktopReader(args, printUsage, extractDiscordMessages);
}

}  // namespace discord::desktop
