#include "readers/chat-desktop/teams/driver.h"

#include "readers/chat-common/desktop_options.h"
#include "readers/chat-desktop/teams/chat_context.h"
#include "readers/chat-desktop/teams/desktop_walk.h"
#include "readers/chat-desktop/teams/time_format.h"
#include "readers/common/console.h"
#include "shared/accessibility/read_snapshot.h"

namespace teams::desktop {

namespace {

constexpr std::string_view kUsage =
    "Teams Desktop Reader: reads the open chat\n"
    "=========================================\n"
    "Extracts messages from the native Microsoft Teams desktop app.\n"
    "\n"
    "Usage:\n"
    "  teams-desktop-reader          Extract from current chat/channel\n"
    "  teams-desktop-reader --debug  Extract with debug output\n"
    "\n"
    "Output:\n"
    "  JSON with:\n"
    "  - chatName: Name of the chat/channel\n"
    "  - content: Array of messages in readable format\n"
    "\n"
    "Note: Make sure Microsoft Teams is open with a chat visible.\n";

}  // namespace

void printUsage() { readers::printText(kUsage); }

void extractTeamsMessages(bool debug) {
  const std::string app(teamsAppName);
  const auto opened = readers::openOrPrintError(
      {.application = target::BundleIdentifiers{{std::string(teamsBundleId), std::string(teamsOldBundleId)}},
       .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                   .notRunning = {"AppNotRunning", app + " is not running. Please open Microsoft Teams first."},
                   .noWindow = {"NoWindow", "No focused " + app + " window. Please open a Teams chat."}}},
      json::Slash::escaped);
  if (!opened) return;

  const TeamsChatContext context = findTeamsChatContext(opened->window);
  const auto messages = findAllTeamsMessages(opened->window);
  printConversation(messages, context, formatTimestamp, debug, "Native Teams", {});
}

int run(const std::vector<std::string>& args) {
  accessibility::ReadSnapshot snapshot;
  return chat::runDesktopReader(args, printUsage, extractTeamsMessages);
}

}  // namespace teams::desktop
