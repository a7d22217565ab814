#include "readers/chat-desktop/discord/title_context.h"

#include "shared/text/text.h"

namespace discord::desktop {

DiscordContext findDiscordContext(accessibility::AXUIElementRef window) {
  auto title = accessibility::getTitle(window);
  if (!title || !text::contains(*title, "Discord")) return {"Unknown Channel", "Unknown Server", true};

  // The ending and the "@" are matched as whole characters, so a cut never takes a character
  // that only began with the matched text.
  std::string working = *title;
  constexpr std::string_view kSuffix = " - Discord";
  if (text::hasSuffixCanonical(working, kSuffix))
    working = text::dropLastCharacters(working, text::characterCount(kSuffix));

  // "channel | server"
  if (text::contains(working, " | ")) {
    auto parts = text::split(working, " | ");
    return {text::trimBlanks(parts[0]), text::trimBlanks(parts[1]), true};
  }

  std::string name = text::trimBlanks(working);
  if (text::hasPrefixCanonical(name, "@")) return {text::dropFirstCharacters(name, 1), "Direct Message", false};
  if (text::contains(name, ",")) return {name, "Group DM", true};
  return {name, "Direct Message", false};
}

}  // namespace discord::desktop
