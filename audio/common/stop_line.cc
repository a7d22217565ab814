#include "audio/common/stop_line.h"

#include "shared/text/text.h"

namespace audio {

bool isStopLine(std::string_view line) { return text::lowercased(text::trimWhitespaceAndNewlines(line)) == "stop"; }

}  // namespace audio
