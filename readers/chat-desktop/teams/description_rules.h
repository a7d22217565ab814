// The rules both Teams readers apply to an element's description: the window's own controls,
// and the sender at the end of a message's text.
#pragma once

#include <string>
#include <string_view>

namespace teams {

// Whether the description holds the label of one of the window's own controls ("Type a
// message", "Video call", ...): such an element is no message.
bool namesInterfaceControl(std::string_view description);

struct AuthorSplit {
  std::string sender;   // empty when no word qualifies
  std::string message;  // the words before the sender
};

// The last one or two words of the text that may be part of a name (starting with a letter and
// not a common English word) become the sender; a text of fewer than two words has none.
AuthorSplit splitAuthor(std::string_view messageText);

}  // namespace teams
