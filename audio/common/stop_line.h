// The stop line of the streamers that read standard input: "stop" once white space and line
// breaks are trimmed from both ends and it is lower-cased.
#pragma once

#include <string_view>

namespace audio {

bool isStopLine(std::string_view line);

}  // namespace audio
