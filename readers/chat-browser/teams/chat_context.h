// The chat name and group flag of the Teams chat open in a browser window, from the window
// title ("<section> | <chat> | Microsoft Teams" and its shorter forms).
#pragma once

#include <string>

#include "shared/accessibility/accessors.h"

namespace teams::browser {

struct TeamsChatContext {
  std::string chatName;  // empty when the title names none
  bool isGroup = false;

  friend bool operator==(const TeamsChatContext&, const TeamsChatContext&) = default;
};

// Reads only the window's own "AXTitle"; never fails.
TeamsChatContext findTeamsChatContext(accessibility::AXUIElementRef window);

}  // namespace teams::browser
