// The message sentence that Teams in a browser gives a message element as its description:
// "<text> <sender> <Day> at <time>." or "<text> <sender> <d Month yyyy hh:mm>.".
#pragma once

#include <optional>
#include <string_view>

#include "readers/chat-desktop/teams/teams_message.h"

namespace teams::browser {

using teams::TeamsMessage;

// The message of one description, or nothing for a control label, a text without its final
// full stop or without a time, and a name without a message. The sender defaults to "Unknown",
// the date to "Today".
std::optional<TeamsMessage> parseTeamsMessageDescription(std::string_view description);

}  // namespace teams::browser
