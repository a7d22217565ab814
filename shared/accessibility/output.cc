#include "shared/accessibility/output.h"

#include "platform/clock.h"
#include "shared/program/output.h"
#include "shared/text/dates.h"
#include "shared/text/text.h"

namespace accessibility {

json::Value ErrorOutput::toJson() const {
  json::Value v = json::Value::object();
  v["error"] = error;
  v["message"] = message;
  return v;
}

void printJSON(const json::Value& document, json::Slash slash) {
  auto text = json::writePretty(document, json::Keys::sorted, slash);
  if (!text) return;
  text->push_back('\n');
  program::writeStdout(*text);
}

std::string getCurrentTimestamp() { return text::isoTimestampMillis(platform::clock::now()); }

std::string cleanText(const std::optional<std::string>& input) {
  if (!input || input->empty()) return "";
  return text::trimWhitespaceAndNewlines(text::removeCharacters(*input, "\u200E\u200F"));
}

}  // namespace accessibility
