#include "audio/common/chunk_line.h"

#include <chrono>

#include "platform/clock.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"

namespace audio {

std::string base64(std::span<const unsigned char> bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string littleEndianBytes(std::span<const std::int16_t> samples) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
  return bytes;
}

std::optional<std::string> audioChunkLine(std::span<const std::int16_t> samples, double sampleRate, double timestamp) {
  const std::string bytes = littleEndianBytes(samples);
  json::Value line = json::Value::object();
  line["type"] = "audio";
  line["data"] = base64({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
  line["sampleRate"] = sampleRate;
  line["timestamp"] = timestamp;
  return json::writeCompact(line);
}

double secondsSince1970() {
  // Whole seconds and the fraction apart: an instant that a double holds exactly (10:30:00.250)
  // comes out exactly, where the nanoseconds as one double, divided, would be a step off.
  const auto sinceEpoch = platform::clock::now().time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const auto fraction = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds);
  return static_cast<double>(seconds.count()) + static_cast<double>(fraction.count()) / 1e9;
}

void writeAudioChunkLine(std::span<const std::int16_t> samples, double sampleRate) {
  std::optional<std::string> line = audioChunkLine(samples, sampleRate, secondsSince1970());
  if (!line) return;
  *line += '\n';
  program::writeStdout(*line);
}

}  // namespace audio
