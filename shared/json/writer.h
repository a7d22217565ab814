// JSON writers with the platform encoders' layouts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/json/value.h"

namespace json {

enum class Keys { sorted, insertionOrder };
enum class Slash { escaped, plain };
// Backspace and form feed as "\b" and "\f", or as "\u0008" and "\u000c" like the other control
// characters (the form of page-tree-dump's document).
enum class ShortEscapes { all, lineBreaksAndTab };

// Appends the text as the inside of a JSON string, byte by byte: a backslash before '"' and '\',
// the short escapes for line feed, carriage return and tab (and backspace and form feed, as
// `shortEscapes` says), \u00xx for the other bytes below 0x20, the slash as `slash` says; every
// other byte, UTF-8 sequences included, as it is. The one escaping of every JSON text the
// programs write, by the writers below or by hand. (The journal of platform/, which stands below
// this folder, escapes its texts the same way with a few lines of its own.)
void appendEscaped(std::string& out, std::string_view text, Slash slash, ShortEscapes shortEscapes = ShortEscapes::all);
std::string escaped(std::string_view text, Slash slash, ShortEscapes shortEscapes = ShortEscapes::all);

// One member per line, nested levels indented by two blanks, " : " between key and value.
// Characters beyond ASCII are written as UTF-8; control characters are escaped. Nothing (nullopt)
// when the value cannot be encoded (a number that is not finite). No final line break.
std::optional<std::string> writePretty(const Value& value, Keys keys, Slash slash);

// No blanks at all, members in insertion order, the slash escaped unless `slash` says plain.
std::optional<std::string> writeCompact(const Value& value, Slash slash = Slash::escaped);

}  // namespace json
