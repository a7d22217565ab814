#include "readers/chat-desktop/teams/desktop_walk.h"

#include "readers/chat-desktop/teams/message_parsers.h"

namespace teams::desktop {

const teams::TeamsWalkRules& desktopWalkRules() {
  static const teams::TeamsWalkRules rules{
      .maxDepth = maxDepth,
      .parseDateTimeHeading = parseDateTimeHeading,
      .parseTeamsHeadingTitle = parseTeamsHeadingTitle,
      .extractDateTimeFromDescription = extractDateTimeFromDescription,
      .parseTeamsMessageDescription = parseTeamsMessageDescription,
  };
  return rules;
}

std::vector<teams::TeamsMessage> findAllTeamsMessages(accessibility::AXUIElementRef window) {
  return teams::findAllTeamsMessages(window, desktopWalkRules());
}

}  // namespace teams::desktop
