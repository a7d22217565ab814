#include "readers/chat-common/readable_line.h"

namespace chat {

std::string trimCommas(std::string_view text) {
  auto first = text.find_first_not_of(',');
  if (first == std::string_view::npos) return "";
  auto last = text.find_last_not_of(',');
  return std::string(text.substr(first, last - first + 1));
}

std::string displayTime(std::string_view day, std::string_view time, const text::CivilDate& today) {
  if (day.empty() && time.empty()) return "Unknown time";
  std::string out = day.empty() ? text::shortMonthDay(today) : std::string(day);
  if (!time.empty()) {
    out += ", ";
    out += time;
  }
  return out + " IST";
}

std::string renderReadableLine(std::string_view sender, std::string_view displayTime, std::string_view text,
                               std::string_view replyTo) {
  std::string line = "(From: ";
  line += sender;
  if (!replyTo.empty()) {
    line += ")(replying to: ";
    line += replyTo;
  }
  line += ")(sent ";
  line += displayTime;
  line += "): ";
  line += trimCommas(text);
  return line;
}

}  // namespace chat
