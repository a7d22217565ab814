// micRelay's chunker: the samples the capture paths hand over are gathered on the streamer's
// serial sample queue and cut, in order, into chunks of 100 ms, each written as an audio chunk
// line; a level line every tenth chunk and a warning after 50 near-silent chunks in a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace audio::mic_relay {

// The larger of 1 and a tenth of the rate cut toward zero (48000 Hz: 4800; 0 Hz: 1). A rate that
// is not a finite number counts as 0; one whose tenth would not fit gives the largest count.
std::size_t samplesPerChunkFor(double rate);

// The largest magnitude among the samples, -32768 counting as 32767; 0 for none.
int chunkPeak(std::span<const std::int16_t> chunk);

inline constexpr int kNearSilencePeak = 100;  // a chunk below this peak is near silent
inline constexpr int kNearSilenceWarningChunks = 50;
inline constexpr int kLevelLineEvery = 10;

// Where the chunker's lines go: chunk lines (standard output), level and warning lines
// (standard error).
struct ChunkerOutput {
  std::function<void(std::span<const std::int16_t> chunk, double rate)> chunk;
  std::function<void(std::string_view line)> diagnostic;
};

// The accumulator and its counters; used on the sample queue only.
class SampleChunker {
 public:
  explicit SampleChunker(ChunkerOutput out) : out_(std::move(out)) {}

  // Appends the samples and writes every whole chunk of `samplesPerChunk` (at least 1).
  void add(std::vector<std::int16_t>&& samples, double rate, std::size_t samplesPerChunk);
  // Drops what waits and starts counting afresh.
  void reset();

  std::size_t waiting() const { return pending_.size() - start_; }
  // The samples still missing from the next chunk of `samplesPerChunk`.
  std::size_t needed(std::size_t samplesPerChunk) const {
    return samplesPerChunk > waiting() ? samplesPerChunk - waiting() : 0;
  }
  std::int64_t chunkCounter() const { return chunkCounter_; }

 private:
  ChunkerOutput out_;
  std::vector<std::int16_t> pending_;
  std::size_t start_ = 0;  // of the pending samples not yet cut
  std::int64_t chunkCounter_ = 0;
  int nearSilenceChunkStreak_ = 0;
};

}  // namespace audio::mic_relay
