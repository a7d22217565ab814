// What the text dumps share: the separator that joins their text lines into one JSON string.
#pragma once

#include <string_view>

namespace probes {

// Space, backslash, the letter n, space: not a line break; a JSON reader gets these four
// characters back.
inline constexpr std::string_view kLineSeparator = " \\n ";

}  // namespace probes
