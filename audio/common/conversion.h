// One captured buffer through the format converter, as both streamers convert what they capture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/av_audio.h"

namespace audio {

// Converts `buffer` into a new buffer of `target`'s format as long as it, handing the buffer to
// the converter once. The converted samples of channel 0 (none when the new buffer cannot be made
// or comes out empty); nothing when the conversion fails, with its description in `error`
// ("unknown" when the converter gives none).
std::optional<std::vector<std::int16_t>> convertBuffer(const std::shared_ptr<platform::av::PCMBuffer>& buffer,
                                                       const std::shared_ptr<const platform::av::Format>& target,
                                                       platform::av::Converter& converter, std::string* error);

}  // namespace audio
