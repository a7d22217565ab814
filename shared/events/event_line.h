// The event line: one compact JSON object per line, {"event": <name>, "data": {...}}, written to
// standard output and flushed at once so that a host reading a pipe sees it without delay.
// Shared by the programs that report as a stream of events (meeting-watch,
// audio-capture-consent).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/json/value.h"

namespace events {

// The line for `name` and `data` (an object whose members are booleans, integers, texts or null),
// without its line feed; nothing when it cannot be encoded as UTF-8 JSON.
std::optional<std::string> eventLine(std::string_view name, const json::Value& data);

// Writes the line and a line feed, then flushes; a line that cannot be encoded is dropped
// without a word, and the outcome of the write is not looked at.
void emitEvent(std::string_view name, const json::Value& data);

}  // namespace events
