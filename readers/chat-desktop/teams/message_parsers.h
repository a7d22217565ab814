// The texts teams-desktop-reader meets in the Teams window: message
// descriptions, heading titles
// "<text> by <author>", date headings and the date of a heading's child. Pure
// functions of their texts; an unrecognised text gives nothing.
#pragma once

#include <optional>
#include <string_view>

#include "readers/chat-desktop/teams/message_walk.h"
#include "readers/chat-desktop/teams/teams_message.h"

namespace teams::desktop {

using teams::DateTime;
using teams::TeamsMessage;

// Heading titles that carry this phrase are not messages. A stand-in name: no
// real person's.
inline constexpr std::string_view kExcludedAuthorPhrase = "by Placeholder Excluded-Author";

std::optional<TeamsMessage> parseTeamsMessageDescription(std::string_view description);
std::optional<TeamsMessage> parseTeamsHeadingTitle(std::string_view title, std::string_view currentDate,
                                                   std::string_view currentTime);
std::optional<DateTime> parseDateTimeHeading(std::string_view text);
std::optional<DateTime> extractDateTimeFromDescription(std::string_view description);

}  // namespace teams::desktop
