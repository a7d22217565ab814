// The chat name and group flag of the Teams chat open in a browser window, from the window
// title ("<section> | <chat> | Microsoft Teams" and its shorter forms).
#pragma once

#include "readers/chat-desktop/teams/conversation.h"
#include "shared/accessibility/accessors.h"

namespace teams::browser {

using teams::TeamsChatContext;

// Reads only the window's own "AXTitle"; never fails.
TeamsChatContext findTeamsChatContext(accessibility::AXUIElementRef window);

}  // namespace teams::browser
