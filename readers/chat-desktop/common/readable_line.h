// The readable message line every chat reader renders:
// "(From: <sender>)(replying to: <name>)(sent <display time>): <text>".
#pragma once

#include <string>
#include <string_view>

namespace chat {

// Removes every comma at the start and at the end of the text; nothing else is trimmed.
std::string trimCommas(std::string_view text);

// The reply part appears only when `replyTo` is not empty. The text loses its leading and
// trailing commas; sender and time are used unchanged.
std::string renderReadableLine(std::string_view sender, std::string_view displayTime, std::string_view text,
                               std::string_view replyTo = {});

}  // namespace chat
