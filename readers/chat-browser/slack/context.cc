#include "readers/chat-browser/slack/context.h"

#include <vector>

#include "readers/chat-browser/slack/slack_message.h"
#include "shared/accessibility/walk.h"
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

SlackContext findSlackContext(accessibility::AXUIElementRef element, const SlackWalkRules& rules, int depth) {
  // Each element's rules give a context of its own; the first channel and workspace names in walk
  // order win, and any element that finds a group makes the whole a group.
  SlackContext context;
  accessibility::walk(
      element, rules.maxDepth,
      [&](accessibility::AXUIElementRef visited, int) {
        SlackContext own;
        if (auto description = accessibility::getDescription(visited)) applyDescriptionRule(*description, own);
        if (auto title = accessibility::getTitle(visited)) applyTitleRule(*title, own);
        if (context.channelName.empty() && !own.channelName.empty()) context.channelName = std::move(own.channelName);
        if (context.workspaceName.empty() && !own.workspaceName.empty())
          context.workspaceName = std::move(own.workspaceName);
        if (own.isGroup) context.isGroup = true;
        return accessibility::Next::descend;
      },
      depth);
  return context;
}

}  // namespace slack::browser
