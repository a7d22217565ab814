#include "readers/chat-browser/teams/chat_context.h"

#include <vector>

#include "shared/text/text.h"

namespace teams::browser {

TeamsChatContext findTeamsChatContext(accessibility::AXUIElementRef window) {
  constexpr std::string_view kTeams = "Microsoft Teams";
  auto title = accessibility::getTitle(window);
  if (!title || !text::contains(*title, kTeams)) return {};
  const std::vector<std::string> segments = text::split(*title, " | ");
  if (segments.size() < 2) return {};

  const std::string first = text::trimBlanks(segments[0]);
  std::string name = text::trimBlanks(segments[1]);
  if (auto pos = text::findFirst(name, kTeams)) name = text::trimBlanks(std::string_view(name).substr(0, *pos));

  const bool isGroup =
      text::contains(text::lowercased(first), "channel") || text::contains(name, ",") || segments.size() > 3;
  return {name, isGroup};
}

}  // namespace teams::browser
