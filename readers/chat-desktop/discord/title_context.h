// Channel, server and group flag of the open conversation, from the Discord window's title.
#pragma once

#include <string>

#include "shared/accessibility/accessors.h"

namespace discord::desktop {

struct DiscordContext {
  std::string channelName;
  std::string serverName;  // a server, or "Direct Message", "Group DM", "Unknown Server"
  bool isGroup = false;

  friend bool operator==(const DiscordContext&, const DiscordContext&) = default;
};

// Reads only the window's own title; never fails.
DiscordContext findDiscordContext(accessibility::AXUIElementRef window);

}  // namespace discord::desktop
