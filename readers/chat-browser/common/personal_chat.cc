#include "readers/chat-browser/common/personal_chat.h"

#include "shared/text/text.h"

namespace chat {

std::string formatTimestamp(std::string_view time) {
  if (time.empty()) return "Unknown time";
  if (text::contains(time, "IST")) return std::string(time);
  if (text::contains(time, "AM") || text::contains(time, "PM")) return std::string(time) + " IST";
  return std::string(time);
}

}  // namespace chat
