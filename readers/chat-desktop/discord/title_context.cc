#include "readers/chat-desktop/discord/title_context.h"

#include "shared/text/text.h"

namespace discord::desktop {

DiscordContext findDiscordContext(accessibility::AXUIElementRef window) {
  auto title = accessibility::getTitle(window);
  if (!title || !text::contains(*title, "Discord")) return {"Unknown Channel", "Unknown Server", true};

  std::string_view working = *title;
  constexpr std::string_view kSuffix = " - Discord";
  if (text::endsWith(working, kSuffix)) working.remove_suffix(kSuffix.size());

  // "channel | server"
  if (text::contains(working, " | ")) {
    auto parts = text::split(working, " | ");
    return {text::trimBlanks(parts[0]), text::trimBlanks(parts[1]), true};
  }

  std::string name = text::trimBlanks(working);
  if (text::startsWith(name, "@")) return {text::dropFirstCharacters(name, 1), "Direct Message", false};
  if (text::contains(name, ",")) return {name, "Group DM", true};
  return {name, "Direct Message", false};
}

}  // namespace discord::desktop
