#include "audio/processAudioTap/wav_writer.h"

#include <limits>

#include "audio/common/standard_error.h"
#include "platform/files.h"
#include "shared/files/output_file.h"

namespace audio::process_audio_tap {

namespace {

void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<std::string> wavFileBytes(std::span<const std::int16_t> samples, std::int64_t sampleRate) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int64_t dataSize = static_cast<std::int64_t>(samples.size()) * 2;
  if (sampleRate < 0 || sampleRate * 2 > kMax || dataSize + 36 > kMax) return std::nullopt;
  std::string out;
  out.reserve(44 + static_cast<std::size_t>(dataSize));
  out += "RIFF";
  put(out, static_cast<std::uint32_t>(36 + dataSize), 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // integer PCM
  put(out, 1, 2);  // one channel
  put(out, static_cast<std::uint32_t>(sampleRate), 4);
  put(out, static_cast<std::uint32_t>(sampleRate * 2), 4);  // byte rate
  put(out, 2, 2);                                           // block align
  put(out, 16, 2);                                          // bits per sample
  out += "data";
  put(out, static_cast<std::uint32_t>(dataSize), 4);
  const std::size_t header = out.size();
  out.resize(header + samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    out[header + 2 * i] = static_cast<char>(v & 0xFF);
    out[header + 2 * i + 1] = static_cast<char>(v >> 8);
  }
  return out;
}

bool writeWavFile(std::span<const std::int16_t> samples, std::int64_t sampleRate, const std::string& path) {
  const std::optional<std::string> bytes = wavFileBytes(samples, sampleRate);
  if (!bytes) {
    writeErrorLine("Failed to write WAV file: the rate or the length does not fit a WAV header");
    return false;
  }
  // Never readable by others; not synced, since the recording is written while the capture streams;
  // a fixed name in /tmp, where another user may have planted a link or a FIFO: never followed.
  const int error = files::writeFileAtomically(platform::files::hostPath(path), *bytes,
                                               {.ownerOnly = true, .synced = false, .followed = false});
  if (error != 0) writeErrorLine("Failed to write WAV file: " + path + ": " + files::describeError(error));
  return error == 0;
}

}  // namespace audio::process_audio_tap
