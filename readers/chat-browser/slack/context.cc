#include "readers/chat-browser/slack/context.h"

#include <vector>

#include "readers/chat-browser/slack/slack_message.h"
#include "shared/accessibility/visited.h"
#include "shared/text/text.h"

namespace slack::browser {
namespace {

// A description such as "design (channel)" names a channel.
void applyDescriptionRule(const std::string& description, SlackContext& context) {
  if (!text::endsWith(text::lowercased(description), " (channel)")) return;
  context.channelName = text::replaceAllCaseInsensitive(description, " (channel)", "");
  context.isGroup = true;
}

// A window title such as "design (Channel) - Team - Slack" names the conversation and the
// workspace.
void applyTitleRule(const std::string& title, SlackContext& context) {
  if (!text::contains(title, " - Slack")) return;
  const std::vector<std::string> pieces = text::split(title, " - ");
  if (pieces.size() <= 2) return;
  const std::string& first = pieces[0];
  const std::string lowered = text::lowercased(first);
  if (text::endsWith(lowered, "(channel)")) {
    context.isGroup = true;
    context.channelName = text::replaceAll(text::replaceAll(first, " (Channel)", ""), " (channel)", "");
  } else if (text::startsWith(first, "#")) {
    context.isGroup = true;
    context.channelName = first;
  } else if (text::endsWith(lowered, "(dm)")) {
    context.isGroup = false;
    context.channelName = text::replaceAll(text::replaceAll(first, " (DM)", ""), " (dm)", "");
  } else if (text::contains(first, ",")) {
    context.isGroup = true;
    context.channelName = first;
  } else {
    context.channelName = first;
  }
  if (pieces[1] != "Slack") context.workspaceName = pieces[1];
}

}  // namespace

static SlackContext findSlackContext(accessibility::AXUIElementRef element, const SlackWalkRules& rules, int depth,
                                     accessibility::Visited& visited) {
  SlackContext context;
  if (depth >= rules.maxDepth || !visited.firstVisit(element)) return context;
  if (auto description = accessibility::getDescription(element)) applyDescriptionRule(*description, context);
  if (auto title = accessibility::getTitle(element)) applyTitleRule(*title, context);
  if (auto children = accessibility::getChildren(element)) {
    for (accessibility::AXUIElementRef child : *children) {
      SlackContext below = findSlackContext(child, rules, depth + 1, visited);
      if (context.channelName.empty() && !below.channelName.empty()) context.channelName = std::move(below.channelName);
      if (context.workspaceName.empty() && !below.workspaceName.empty())
        context.workspaceName = std::move(below.workspaceName);
      if (below.isGroup) context.isGroup = true;
    }
  }
  return context;
}

SlackContext findSlackContext(accessibility::AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  accessibility::Visited visited;
  return findSlackContext(element, rules, depth, visited);
}

}  // namespace slack::browser
