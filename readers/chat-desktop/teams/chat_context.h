// The chat name and group flag of the open Teams chat, from the window title
// ("<section> | <chat> | Microsoft Teams" and its shorter forms).
#pragma once

#include "readers/chat-desktop/teams/conversation.h"
#include "shared/accessibility/accessors.h"

namespace teams::desktop {

using teams::TeamsChatContext;

// Reads only the window's own "AXTitle"; never fails.
TeamsChatContext findTeamsChatContext(accessibility::AXUIElementRef window);

}  // namespace teams::desktop
