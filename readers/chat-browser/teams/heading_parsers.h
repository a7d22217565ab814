// The two kinds of heading that Teams in a browser shows among the messages: a date stamp
// ("5 March 2025 14:30") and a message "<text> by <sender>".
#pragma once

#include <optional>
#include <string_view>

#include "readers/chat-desktop/teams/message_walk.h"
#include "readers/chat-desktop/teams/teams_message.h"

namespace teams::browser {

using teams::DateTime;
using teams::TeamsMessage;

// Day and full month name ("5 March") and the 24-hour time as written ("14:30"); the year is
// required but dropped. Nothing when no month's stamp is found.
std::optional<DateTime> parseDateTimeHeading(std::string_view heading);

// Split at the last " by "; the message gets the running time and the running date ("Today"
// when none has been seen yet).
std::optional<TeamsMessage> parseTeamsHeadingTitle(std::string_view title, std::string_view currentDate,
                                                   std::string_view currentTime);

}  // namespace teams::browser
