// JSON writers with the platform encoders' layouts.
#pragma once

#include <optional>
#include <string>

#include "shared/json/value.h"

namespace json {

enum class Keys { sorted, insertionOrder };
enum class Slash { escaped, plain };

// One member per line, nested levels indented by two blanks, " : " between key and value.
// Characters beyond ASCII are written as UTF-8; control characters are escaped. Nothing (nullopt)
// when the value cannot be encoded (a number that is not finite). No final line break.
std::optional<std::string> writePretty(const Value& value, Keys keys, Slash slash);

// No blanks at all, members in insertion order, the slash escaped unless `slash` says plain.
std::optional<std::string> writeCompact(const Value& value, Slash slash = Slash::escaped);

}  // namespace json
