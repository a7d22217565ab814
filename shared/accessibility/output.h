// What every reader uses to produce its document: the error record, the JSON printer in its
// two forms, the extraction time stamp and the text cleaner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/json/writer.h"

namespace accessibility {

struct ErrorOutput {
  std::string error;    // short code for programs, e.g. "PermissionDenied"
  std::string message;  // one sentence for people

  json::Value toJson() const;
};

// Prints the document pretty-printed with sorted keys and one line break, or nothing at all
// when it cannot be encoded. `slash`: each program's choice of writing "/" as it is or as "\/".
void printJSON(const json::Value& document, json::Slash slash);

template <typename Record>
void printJSON(const Record& record, json::Slash slash) {
  printJSON(record.toJson(), slash);
}

// The current instant, e.g. "2025-01-31T12:34:56.789Z".
std::string getCurrentTimestamp();

// Removes every U+200E and U+200F and trims white space and line breaks from both ends;
// absent gives the empty text.
std::string cleanText(const std::optional<std::string>& text);

}  // namespace accessibility
