// The stream-audio command: the tapped audio, converted to 16-bit mono at the tap's rate, cut
// into chunks of 100 ms on the accumulator queue and written as audio chunk lines; a level line
// every tenth chunk; the first ten seconds saved once as a debug WAV file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/common/main_loop.h"
#include "audio/common/sample_queue.h"
#include "audio/processAudioTap/recording_state.h"
#include "platform/av_audio.h"

namespace audio::process_audio_tap {

inline constexpr std::string_view kCapturePath = "/tmp/meet_audio_debug.wav";

// A tenth of the rate, cut toward zero; none for a rate that is not finite, below 10 Hz (no whole
// sample per chunk) or whose tenth does not fit in 32 bits.
std::optional<std::uint32_t> samplesPerChunkFor(double rate);

// The greatest magnitude and the mean magnitude (cut toward zero); -32768 counts as 32767.
struct Level {
  int maxAmp = 0;
  std::int64_t avgAmp = 0;
};
Level chunkLevel(std::span<const std::int16_t> chunk);

// Where the accumulator's work goes (the real streams and file, or a test's lists).
struct AccumulatorOutput {
  std::function<void(std::span<const std::int16_t> chunk, double rate)> chunk;
  std::function<void(std::string_view line)> progress;
  // True when the file was written.
  std::function<bool(std::span<const std::int16_t> samples, std::int64_t rate, const std::string& path)> wav;
};
AccumulatorOutput standardOutputs();

// The accumulator state and its step; used on the accumulator queue only.
class SampleAccumulator {
 public:
  SampleAccumulator(double rate, std::uint32_t samplesPerChunk, AccumulatorOutput out);
  // One step: appends the samples and cuts every whole chunk.
  void add(std::vector<std::int16_t>&& samples);
  // The backlog bound dropped that many samples.
  void dropped(std::size_t samples);
  // The samples still missing from the next chunk.
  std::size_t needed() const { return samplesPerChunk_ - (pending_.size() - start_); }

 private:
  double rate_;
  std::uint32_t samplesPerChunk_;
  std::int64_t captureLimit_;
  AccumulatorOutput out_;
  std::vector<std::int16_t> pending_;
  std::size_t start_ = 0;  // of the pending samples not yet cut
  std::int64_t chunkCounter_ = 0;
  std::vector<std::int16_t> capture_;
};

// The I/O block's body: wraps the cycle's buffers without copying, converts them in one call,
// copies channel 0 of the result into a new list and submits it to the accumulator's queue. A
// failed conversion writes one line and drops the cycle.
void convertCycle(const std::shared_ptr<const platform::av::Format>& source,
                  const std::shared_ptr<const platform::av::Format>& target, platform::av::Converter& converter,
                  SampleQueue& queue, const platform::core_audio::AudioBufferList& input);

// startAudioStreaming(pid:): the recipe with the accumulator as its consumer.
std::int32_t startAudioStreaming(std::int32_t pid, RecordingState& state, MainLoop& loop);

}  // namespace audio::process_audio_tap
