// The Teams message walk with the desktop application's parsers and depth
// limit.
#pragma once

#include <vector>

#include "readers/chat-desktop/teams/message_walk.h"

namespace teams::desktop {

// Depth limit of the walk: elements down to depth 99 below the window are read.
inline constexpr int maxDepth = 100;

const teams::TeamsWalkRules& desktopWalkRules();

// The window's messages in walk order, without duplicates.
std::vector<teams::TeamsMessage> findAllTeamsMessages(accessibility::AXUIElementRef window);

}  // namespace teams::desktop
