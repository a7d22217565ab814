#include "shared/events/event_line.h"

#include "shared/json/writer.h"
#include "shared/program/output.h"
#include "shared/text/text.h"

namespace events {

std::optional<std::string> eventLine(std::string_view name, const json::Value& data) {
  json::Value line = json::Value::object();
  line["event"] = name;
  line["data"] = data.isNull() ? json::Value::object() : data;
  auto text = json::writeCompact(line);
  if (!text || !text::isWellFormedUtf8(*text)) return std::nullopt;
  return text;
}

void emitEvent(std::string_view name, const json::Value& data) {
  auto line = eventLine(name, data);
  if (!line) return;
  line->push_back('\n');
  program::writeStdout(*line);
}

}  // namespace events
