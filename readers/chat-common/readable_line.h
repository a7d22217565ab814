// The readable message line every chat reader renders:
// "(From: <sender>)(replying to: <name>)(sent <display time>): <text>".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/text/dates.h"

namespace chat {

// Removes every comma at the start and at the end of the text; nothing else is trimmed.
std::string trimCommas(std::string_view text);

// The reply part appears only when `replyTo` is not empty. The text loses its leading and
// trailing commas; sender and time are used unchanged.
std::string renderReadableLine(std::string_view sender, std::string_view displayTime, std::string_view text,
                               std::string_view replyTo = {});

// The display time of a message from the day its reader made of the date text (a short month
// and day, or the date as written) and the time text as the reader shows it: "<day>, <time> IST",
// "<day> IST" without a time, today's short date for a time without a day, "Unknown time" for
// neither. " IST" is a fixed label; no time-zone conversion takes place.
std::string displayTime(std::string_view day, std::string_view time, const text::CivilDate& today);

// One line per message, in order, for records with `sender`, `message`, `date` and `time`; the
// display time comes from the reader's own formatter, formatTimestamp(date, time).
template <typename Messages, typename Format>
std::vector<std::string> renderMessageLines(const Messages& messages, Format formatTimestamp) {
  std::vector<std::string> lines;
  lines.reserve(messages.size());
  for (const auto& m : messages)
    lines.push_back(renderReadableLine(m.sender, formatTimestamp(m.date, m.time), m.message));
  return lines;
}

}  // namespace chat
