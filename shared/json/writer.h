// JSON writers with the platform encoders' layouts. Documents are built as ordered values
// (members keep insertion order); the pretty writer can sort keys on the way out.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace json {

using Value = nlohmann::ordered_json;

enum class Keys { sorted, insertionOrder };
enum class Slash { escaped, plain };

// One member per line, nested levels indented by two blanks, " : " between key and value.
// Characters beyond ASCII are written as UTF-8; control characters are escaped. Nothing (nullopt)
// when the value cannot be encoded (a number that is not finite). No final line break.
std::optional<std::string> writePretty(const Value& value, Keys keys, Slash slash);

// No blanks at all, members in insertion order, the slash escaped.
std::optional<std::string> writeCompact(const Value& value);

}  // namespace json
