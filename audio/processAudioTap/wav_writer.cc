#include "audio/processAudioTap/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "audio/common/standard_error.h"
#include "platform/files.h"
#include "shared/program/output.h"

namespace audio::tap {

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
  put(out, 2, 2);   // block align
  put(out, 16, 2);  // bits per sample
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
  const std::string target = platform::files::hostPath(path);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "." + name.substr(0, 64) + ".XXXXXX";
  // mkostemp creates the file exclusively with mode 0600, whatever the umask.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (!program::writeAll(fd, *bytes)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
  }
  if (error != 0) writeErrorLine("Failed to write WAV file: " + path + ": " + std::strerror(error));
  return error == 0;
}

}  // namespace audio::tap
