#include "readers/chat-desktop/teams/chat_context.h"

#include "shared/text/text.h"

namespace teams::desktop {

TeamsChatContext findTeamsChatContext(accessibility::AXUIElementRef window) {
  auto title = accessibility::getTitle(window);
  if (!title) return {};
  auto parts = text::split(*title, " | ");
  if (parts.size() > 2) {
    std::string name = text::trimBlanks(parts[1]);
    bool group = text::contains(text::lowercased(text::trimBlanks(parts[0])), "channel") || text::contains(name, ",") ||
                 parts.size() > 3;
    return {name, group};
  }
  if (parts.size() == 2) {
    std::string name = text::trimBlanks(parts[0]);
    bool group = text::contains(name, ",");
    return {name, group};
  }
  return {*title, false};
}

}  // namespace teams::desktop
