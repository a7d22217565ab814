// Diagnostics on standard error: each line is written at once and whole (its text and line feed
// in one write, with no buffering of our own), so that lines from several threads never mix.
#pragma once

#include <string_view>

namespace audio {

void writeErrorLine(std::string_view text);
// The same for a text that carries its own line ends.
void writeError(std::string_view text);

}  // namespace audio
