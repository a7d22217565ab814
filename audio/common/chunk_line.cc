#include "audio/common/chunk_line.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/clock.h"
#include "shared/program/output.h"

namespace audio {

namespace {

// Appends the base64 of `bytes`; with `escapeSlash` each slash as JSON's escape for it.
void appendBase64(std::string& out, std::span<const unsigned char> bytes, bool escapeSlash) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto put = [&out, escapeSlash](char c) {
    if (escapeSlash && c == '/') out += '\\';
    out += c;
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    put(alphabet[v >> 18]);
    put(alphabet[(v >> 12) & 63]);
    put(alphabet[(v >> 6) & 63]);
    put(alphabet[v & 63]);
  }
  if (const std::size_t rest = bytes.size() - i; rest) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    put(alphabet[v >> 18]);
    put(alphabet[(v >> 12) & 63]);
    if (rest == 2) {
      put(alphabet[(v >> 6) & 63]);
    } else {
      out += '=';
    }
    out += '=';
  }
}

// A number as the JSON writer writes it: the shortest text that reads back as the same double.
void appendNumber(std::string& out, double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

}  // namespace

std::string base64(std::span<const unsigned char> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  appendBase64(out, bytes, /*escapeSlash=*/false);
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
  if (!std::isfinite(sampleRate) || !std::isfinite(timestamp)) return std::nullopt;
  // Written straight, in the compact writer's layout and member order: ten lines a second of
  // 13 KB each go through no general writer. Room for a slash in every sixteenth letter and the
  // line feed, so that the line is not moved again.
  std::string line;
  line.reserve((samples.size() * 2 + 2) / 3 * 4 * 17 / 16 + 96);
  line += R"({"type":"audio","data":")";
  if constexpr (std::endian::native == std::endian::little) {
    appendBase64(line, {reinterpret_cast<const unsigned char*>(samples.data()), samples.size() * 2},
                 /*escapeSlash=*/true);
  } else {
    const std::string bytes = littleEndianBytes(samples);
    appendBase64(line, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, /*escapeSlash=*/true);
  }
  line += R"(","sampleRate":)";
  appendNumber(line, sampleRate);
  line += R"(,"timestamp":)";
  appendNumber(line, timestamp);
  line += '}';
  return line;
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
