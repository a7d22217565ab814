// processAudioTap: lists a browser's audio processes, or taps one process's audio to transcribe
// it or to stream it as audio chunk lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio::process_audio_tap {

// An optional sign and decimal digits, nothing else, within 32-bit signed range.
std::optional<std::int32_t> parsePID(std::string_view text);

int run(const std::vector<std::string>& args);

}  // namespace audio::process_audio_tap
