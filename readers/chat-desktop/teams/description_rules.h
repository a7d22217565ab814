// The rules both Teams readers apply to the texts of a window: the window's own controls, a date
// stamp at the end of a description, the sender at the end of a message's text, and headings
// "<text> by <author>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readers/chat-desktop/teams/teams_message.h"
#include "shared/text/regex.h"

namespace teams {

// Whether the description holds the label of one of the window's own controls ("Type a
// message", "Video call", ...): such an element is no message.
bool namesInterfaceControl(std::string_view description);

struct StampSplit {
  std::string date;  // "<day> <Month>"
  std::string time;
  std::string text;  // what comes before the stamp, trimmed
};

// The first match of the reader's `stamp` pattern, whose groups are day (1), month (2), year (3)
// and time (4); none when the pattern did not compile or does not match.
std::optional<StampSplit> splitAtStamp(std::string_view description, const text::Regex* stamp);

struct AuthorSplit {
  std::string sender;   // empty when no word qualifies
  std::string message;  // the words before the sender
};

// The last one or two words of the text that may be part of a name (starting with a letter and
// not a common English word) become the sender; a text of fewer than two words has none.
AuthorSplit splitAuthor(std::string_view messageText);

// A heading "<text> by <author>": text and author around the last " by ", trimmed ("Unknown"
// for no author), with the walk's running date ("Today" when there is none) and time. None
// without " by " or without text.
std::optional<TeamsMessage> headingMessage(std::string_view title, std::string_view currentDate,
                                           std::string_view currentTime);

}  // namespace teams
