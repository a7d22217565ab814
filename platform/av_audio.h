// AVFAudio seam, the part the audio programs use: PCM formats, PCM buffers (owning their samples,
// or wrapping an I/O cycle's buffer list without copying) and the format converter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core_audio.h"

namespace platform::av {

enum class CommonFormat { float32, int16 };

class Format {
 public:
  // None when the description is not linear PCM of 32-bit floats or 16-bit integers, or its
  // rate is not a positive finite number, or it has no channel.
  static std::shared_ptr<const Format> fromStreamDescription(const core_audio::StreamDescription& description);
  // None for a rate that is not a positive finite number or no channel.
  static std::shared_ptr<const Format> make(CommonFormat common, double sampleRate, std::uint32_t channels,
                                            bool interleaved);

  CommonFormat commonFormat() const { return common_; }
  double sampleRate() const { return rate_; }
  std::uint32_t channelCount() const { return channels_; }
  bool interleaved() const { return interleaved_; }
  // "2 ch,  48000 Hz, Float32, deinterleaved"
  std::string description() const;

  Format(CommonFormat common, double rate, std::uint32_t channels, bool interleaved)
      : common_(common), rate_(rate), channels_(channels), interleaved_(interleaved) {}

 private:
  CommonFormat common_;
  double rate_;
  std::uint32_t channels_;
  bool interleaved_;
};

class PCMBuffer {
 public:
  // A buffer of its own, frame length 0. None when the capacity is 0.
  static std::shared_ptr<PCMBuffer> make(std::shared_ptr<const Format> format, std::uint32_t frameCapacity);
  // Describes `list` (a float format's buffers, one per channel when deinterleaved) without
  // copying: valid only while the platform leaves the list alone. None when the list does not
  // match the format.
  static std::shared_ptr<PCMBuffer> wrapNoCopy(std::shared_ptr<const Format> format,
                                               const core_audio::AudioBufferList& list);
  // A buffer of its own holding a copy of `list`'s samples.
  static std::shared_ptr<PCMBuffer> copyOf(std::shared_ptr<const Format> format,
                                           const core_audio::AudioBufferList& list);

  const Format& format() const { return *format_; }
  const std::shared_ptr<const Format>& sharedFormat() const { return format_; }
  std::uint32_t frameCapacity() const { return capacity_; }
  std::uint32_t frameLength() const { return length_; }
  void setFrameLength(std::uint32_t frames) { length_ = std::min(frames, capacity_); }

  // Channel `c` of a deinterleaved float buffer (stride 1), or of an interleaved one (stride =
  // channels); null for an int16 buffer.
  const float* floatChannelData(std::uint32_t c) const;
  float* floatChannelData(std::uint32_t c);
  std::uint32_t floatStride() const;
  // The samples of a mono int16 buffer; null for a float buffer.
  std::int16_t* int16ChannelData();
  const std::int16_t* int16ChannelData() const;

 private:
  PCMBuffer() = default;
  std::shared_ptr<const Format> format_;
  std::uint32_t capacity_ = 0, length_ = 0;
  std::vector<float*> floats_;  // one pointer per channel
  std::vector<float> ownFloats_;
  std::vector<std::int16_t> ownInts_;
};

enum class InputStatus { haveData = 0, noDataNow = 1, endOfStream = 2 };
enum class OutputStatus { haveData = 0, inputRanDry = 1, endOfStream = 2, error = 3 };

struct Error {
  std::string localizedDescription;
};

// Pulls input buffers from the block until the output is full or the block has nothing now.
using InputBlock = std::function<std::shared_ptr<PCMBuffer>(std::uint32_t packets, InputStatus* status)>;

class Converter {
 public:
  // From float samples to mono 16-bit integers at the same rate (the stand-in converts nothing
  // else). None otherwise.
  static std::unique_ptr<Converter> make(std::shared_ptr<const Format> from, std::shared_ptr<const Format> to);

  // Float to integer: each sample is clamped to -1..1, scaled by 32768, rounded to the nearest
  // integer and clamped to the 16-bit range (NaN
  // gives 0); the output channel carries the first input channel
  // and the others are dropped (the default channel map, without mixing).
  OutputStatus convert(PCMBuffer& output, std::optional<Error>* error, const InputBlock& input);

  Converter(std::shared_ptr<const Format> from, std::shared_ptr<const Format> to)
      : from_(std::move(from)), to_(std::move(to)) {}

 private:
  std::shared_ptr<const Format> from_, to_;
};

}  // namespace platform::av
