// From the accessibility tree of a Discord window to an ordered list of DiscordMessage records.
// Shared unchanged by the desktop and the browser Discord readers; each program passes the depth
// limit of its walks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readers/chat-desktop/discord/discord_message.h"
#include "shared/accessibility/accessors.h"

namespace discord {

// What the walks need to know; each program passes its own constant, tests their own values.
struct DiscordWalkRules {
  // Depth limit of both walks: an element at this depth or deeper is not read.
  int maxDepth = 0;
};

// Pre-order walk: every element whose role description, lower-cased, is "message" is parsed;
// the walk also descends below message elements. Parent's message before its descendants'.
std::vector<DiscordMessage> findDiscordMessages(accessibility::AXUIElementRef element, const DiscordWalkRules& rules,
                                                int depth = 0);

// One message element, from its title ("sender , text… , time") or else from all texts of its
// subtree. Nothing when the texts give fewer than two parts.
std::optional<DiscordMessage> parseDiscordMessage(accessibility::AXUIElementRef element, const DiscordWalkRules& rules);

// Value then title of each element (when not empty and not a lone line feed), pre-order,
// untrimmed; depth counts from `element`.
std::vector<std::string> collectAllText(accessibility::AXUIElementRef element, const DiscordWalkRules& rules,
                                        int depth = 0);

// Whether a text looks like a message time ("12/25/2024 3:45 PM", "Today at 3:45 PM").
bool isTimestamp(std::string_view text);

// (date part, time part) of a time text, split at " at " or else at ", ".
std::pair<std::string, std::string> parseTimestamp(std::string_view text);

// Fills missing dates and "Unknown" senders forward from the messages before them.
std::vector<DiscordMessage> normalizeMessages(const std::vector<DiscordMessage>& messages);

}  // namespace discord
