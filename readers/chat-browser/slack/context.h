// The channel, workspace and group flag of the Slack page.
#pragma once

#include <string>

#include "readers/chat-browser/slack/slack_message.h"
#include "shared/accessibility/accessors.h"

namespace slack::browser {

struct SlackContext {
  std::string channelName;    // empty when none was found
  std::string workspaceName;  // empty when none was found
  bool isGroup = false;

  bool operator==(const SlackContext&) const = default;
};

// Reads the description and title of every element down to the rules' depth limit: the first channel and
// workspace in pre-order win, and the flag is set when any element's own rules leave it set.
SlackContext findSlackContext(accessibility::AXUIElementRef element, const SlackWalkRules& rules, int depth = 0);

}  // namespace slack::browser
