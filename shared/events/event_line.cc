#include "shared/events/event_line.h"

#include <unicode/utf8.h>

#include "shared/json/writer.h"
#include "shared/program/output.h"

namespace events {

namespace {

bool isWellFormedUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> eventLine(std::string_view name, const json::Value& data) {
  json::Value line = json::Value::object();
  line["event"] = name;
  line["data"] = data.isNull() ? json::Value::object() : data;
  auto text = json::writeCompact(line);
  if (!text || !isWellFormedUtf8(*text)) return std::nullopt;
  return text;
}

void emitEvent(std::string_view name, const json::Value& data) {
  auto line = eventLine(name, data);
  if (!line) return;
  line->push_back('\n');
  program::writeStdout(*line);
}

}  // namespace events
