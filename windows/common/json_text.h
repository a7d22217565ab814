// JSON string escaping for the lines the Windows tools write by hand.
#pragma once

#include <string>
#include <string_view>

namespace wintools {

// Escapes UTF-8 text byte by byte for a JSON string: the short escapes for backspace, tab,
// line feed, form feed and carriage return, a backslash before '"' and '\', \u00XX for the
// other bytes below 0x20. Every other byte, UTF-8 sequences included, is copied as it is; the
// slash is not escaped.
std::string escapeJsonString(std::string_view text);

}  // namespace wintools
