#include "audio/micRelay/sample_chunker.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace audio::mic_relay {

std::size_t samplesPerChunkFor(double rate) {
  if (!std::isfinite(rate)) return 1;
  const double tenth = std::trunc(rate * 0.1);
  if (!(tenth >= 1)) return 1;
  constexpr auto most = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return tenth >= most ? static_cast<std::size_t>(most) : static_cast<std::size_t>(tenth);
}

int chunkPeak(std::span<const std::int16_t> chunk) {
  int peak = 0;
  for (const std::int16_t s : chunk) peak = std::max(peak, std::min(std::abs(static_cast<int>(s)), 32767));
  return peak;
}

void SampleChunker::add(std::vector<std::int16_t>&& samples, double rate, std::size_t samplesPerChunk) {
  if (samplesPerChunk == 0) samplesPerChunk = 1;
  // The consumed front is let go now and then rather than after every chunk.
  if (start_ > 0 && start_ >= pending_.size() / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  if (pending_.empty()) {
    pending_ = std::move(samples);
  } else {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
  }
  while (pending_.size() - start_ >= samplesPerChunk) {
    const std::span<const std::int16_t> chunk(pending_.data() + start_, samplesPerChunk);
    start_ += samplesPerChunk;
    ++chunkCounter_;
    const int peak = chunkPeak(chunk);
    if (chunkCounter_ % kLevelLineEvery == 0)
      out_.diagnostic("Chunk " + std::to_string(chunkCounter_) + ": maxAmp=" + std::to_string(peak) +
                      ", samples=" + std::to_string(chunk.size()));
    if (peak < kNearSilencePeak) {
      if (++nearSilenceChunkStreak_ >= kNearSilenceWarningChunks) {
        out_.diagnostic(
            "\u26a0\ufe0f Near-silence detected for 50 chunks (maxAmp < 100). VoiceProcessingIO may have failed to "
            "initialize correctly.");
        nearSilenceChunkStreak_ = 0;
      }
    } else {
      nearSilenceChunkStreak_ = 0;
    }
    out_.chunk(chunk, rate);
  }
  if (start_ == pending_.size()) {
    pending_.clear();
    start_ = 0;
  }
}

void SampleChunker::reset() {
  pending_ = std::vector<std::int16_t>();
  start_ = 0;
  chunkCounter_ = 0;
  nearSilenceChunkStreak_ = 0;
}

}  // namespace audio::mic_relay
