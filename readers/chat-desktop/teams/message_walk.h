// The Teams message walk: depth-first over a window's elements, parent before
// children, with a running date and time shared by the whole walk. Each Teams
// reader supplies its own parsers and depth limit; the order of the steps and
// the duplicate rule are the same for both.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-desktop/teams/teams_message.h"
#include "shared/accessibility/accessors.h"

namespace teams {

struct DateTime {
  std::string date;
  std::string time;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

struct TeamsWalkRules {
  // Elements at this depth or deeper (the window is depth 0) are never read.
  int maxDepth = 0;
  // A heading title that is a date stamp: sets the running date and time.
  std::function<std::optional<DateTime>(std::string_view title)> parseDateTimeHeading;
  // A heading title "<text> by <author>"; gets the running date and time.
  std::function<std::optional<TeamsMessage>(std::string_view title, std::string_view currentDate,
                                            std::string_view currentTime)>
      parseTeamsHeadingTitle;
  // When set, a heading message takes the date and time of the first child
  // whose description yields one, and the heading's subtree ends there. When
  // empty, heading messages are listed as parsed.
  std::function<std::optional<DateTime>(std::string_view description)> extractDateTimeFromDescription;
  // The description of any element.
  std::function<std::optional<TeamsMessage>(std::string_view description)> parseTeamsMessageDescription;
};

// The messages of the element's subtree, in walk order, without duplicates.
// `currentDate` and `currentTime` are read and updated in place as the walk
// goes.
std::vector<TeamsMessage> findTeamsMessages(accessibility::AXUIElementRef element, int depth, std::string& currentDate,
                                            std::string& currentTime, const TeamsWalkRules& rules);

// The messages of a window: the walk from depth 0 with an empty running date
// and time.
std::vector<TeamsMessage> findAllTeamsMessages(accessibility::AXUIElementRef window, const TeamsWalkRules& rules);

}  // namespace teams
