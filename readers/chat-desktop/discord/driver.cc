#include "readers/chat-desktop/discord/driver.h"

#include <string_view>

#include "platform/accessibility.h"
#include "readers/chat-common/app_window.h"
#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/console.h"
#include "readers/chat-common/readable_line.h"
#include "readers/chat-desktop/discord/message_pipeline.h"
#include "readers/chat-desktop/discord/time_format.h"
#include "readers/chat-desktop/discord/title_context.h"
#include "shared/accessibility/output.h"

namespace discord::desktop {
namespace {

using accessibility::JsonForm;

void fail(std::string error, std::string message) { chat::printError(std::move(error), std::move(message), JsonForm::B); }

}  // namespace

void printUsage() {
  chat::printText(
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
  if (!platform::ax::isProcessTrusted(/*prompt=*/true)) {
    fail("PermissionDenied",
         "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility.");
    return;
  }
  auto app = chat::findApplicationByBundleId(discordBundleId);
  if (!app) {
    fail("AppNotRunning", discordAppName + " is not running. Please open the Discord desktop application first.");
    return;
  }
  const auto appElement = chat::enhancedApplicationElement(app->pid);
  auto window = chat::focusedOrFirstWindow(appElement);
  if (!window) {
    fail("NoWindow", "No focused " + discordAppName + " window. Please open Discord with a channel/DM visible.");
    return;
  }

  auto messages = normalizeMessages(findDiscordMessages(*window, 0));
  DiscordContext context = findDiscordContext(*window);

  if (debug) {
    chat::printDebugBlock("Native Discord", {"App: " + discordAppName, "Channel: " + context.channelName,
                                             "Server: " + context.serverName,
                                             std::string("Is Group/Channel: ") + chat::boolText(context.isGroup),
                                             "Messages found: " + std::to_string(messages.size())});
  }

  chat::ReadableExtractionResult result;
  result.content = chat::renderMessageLines(messages, formatTimestamp);
  result.chatName = chatNameOf(context.channelName, context.serverName);
  result.isGroup = context.isGroup;
  accessibility::printJSON(result, JsonForm::B);
}

int run(const std::vector<std::string>& args) {
  maxDepth = 100;
  const chat::DesktopOptions options = chat::parseDesktopOptions(args);
  if (options.help) {
    printUsage();
    return 0;
  }
  extractDiscordMessages(options.debug);
  return 0;
}

}  // namespace discord::desktop
