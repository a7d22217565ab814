// The audio chunk line that the two streamers write: one compact JSON object per line with
// "type" "audio", "data" (base64 of 16-bit little-endian mono samples), "sampleRate" and
// "timestamp" (seconds since 1970, when the line is built).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace audio {

// Standard base64 (RFC 4648 section 4) with padding and no line breaks.
std::string base64(std::span<const unsigned char> bytes);

// The samples as bytes, each low byte first.
std::string littleEndianBytes(std::span<const std::int16_t> samples);

// The line without its line feed; nothing when it cannot be encoded (a rate or time that is not
// finite).
std::optional<std::string> audioChunkLine(std::span<const std::int16_t> samples, double sampleRate, double timestamp);

// Builds the line with the current time of the desktop's clock and writes it with a line feed to
// standard output, flushed at once. A chunk that cannot be encoded is dropped without a word.
void writeAudioChunkLine(std::span<const std::int16_t> samples, double sampleRate);

// Seconds since 1970 of the desktop's clock, with the fraction.
double secondsSince1970();

}  // namespace audio
