// Channel, server and group flag of the open conversation, from the Discord window's title.
#pragma once

#include "readers/chat-desktop/discord/conversation.h"
#include "shared/accessibility/accessors.h"

namespace discord::desktop {

using discord::DiscordContext;

// Reads only the window's own title; never fails.
DiscordContext findDiscordContext(accessibility::AXUIElementRef window);

}  // namespace discord::desktop
