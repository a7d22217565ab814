// The debug WAV file: 16-bit mono PCM behind a 44-byte RIFF/WAVE header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace audio::process_audio_tap {

// The whole file; none when the rate or the length do not fit the header's signed 32-bit fields.
std::optional<std::string> wavFileBytes(std::span<const std::int16_t> samples, std::int64_t sampleRate);

// Writes the file at `path` of the desktop (platform::files) so that it is never seen half
// written and never readable by others: a new temporary file of mode 0600 in the same folder,
// renamed over the path (a link planted at the path is replaced, not followed; a name another user
// planted in a sticky folder stays, and the rename fails). A failure writes "Failed to write WAV
// file: " and the reason on standard error. True when the file was written.
bool writeWavFile(std::span<const std::int16_t> samples, std::int64_t sampleRate, const std::string& path);

}  // namespace audio::process_audio_tap
