#include "audio/processAudioTap/streaming.h"

#include <cmath>
#include <limits>
#include <memory>

#include "audio/common/chunk_line.h"
#include "audio/common/conversion.h"
#include "audio/common/number_text.h"
#include "audio/common/sample_queue.h"
#include "audio/common/standard_error.h"
#include "audio/processAudioTap/wav_writer.h"
#include "platform/av_audio.h"

namespace audio::process_audio_tap {

namespace av = platform::av;
namespace ca = platform::core_audio;

std::optional<std::uint32_t> samplesPerChunkFor(double rate) {
  if (!std::isfinite(rate)) return std::nullopt;
  const double tenth = std::trunc(rate * 0.1);
  if (!(tenth >= 1) || tenth > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(tenth);
}

Level chunkLevel(std::span<const std::int16_t> chunk) {
  Level level;
  std::int64_t sum = 0;
  for (std::int16_t s : chunk) {
    const int magnitude = s == std::numeric_limits<std::int16_t>::min() ? 32767 : std::abs(static_cast<int>(s));
    level.maxAmp = std::max(level.maxAmp, magnitude);
    sum += magnitude;
  }
  if (!chunk.empty()) level.avgAmp = sum / static_cast<std::int64_t>(chunk.size());
  return level;
}

AccumulatorOutput standardOutputs() {
  return {[](std::span<const std::int16_t> chunk, double rate) { writeAudioChunkLine(chunk, rate); },
          [](std::string_view line) { writeErrorLine(line); },
          [](std::span<const std::int16_t> samples, std::int64_t rate, const std::string& path) {
            return writeWavFile(samples, rate, path);
          }};
}

SampleAccumulator::SampleAccumulator(double rate, std::uint32_t samplesPerChunk, AccumulatorOutput out)
    : rate_(rate),
      samplesPerChunk_(samplesPerChunk),
      captureLimit_(static_cast<std::int64_t>(rate * 10)),
      out_(std::move(out)) {
  // Ten seconds and the chunk that carries the capture past them, in one piece from the start (up
  // to the rates of real devices; a larger capture grows as it comes).
  constexpr std::int64_t kReservedUpTo = 192'000 * 10;
  if (captureLimit_ > 0 && captureLimit_ <= kReservedUpTo)
    capture_.reserve(static_cast<std::size_t>(captureLimit_) + samplesPerChunk_);
}

void SampleAccumulator::add(std::vector<std::int16_t>&& samples) {
  // The pending samples are those from start_ on; the consumed front is let go now and then
  // rather than after every chunk.
  if (start_ > 0 && start_ >= pending_.size() / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  while (pending_.size() - start_ >= samplesPerChunk_) {
    const std::span<const std::int16_t> chunk(pending_.data() + start_, samplesPerChunk_);
    start_ += samplesPerChunk_;
    ++chunkCounter_;
    if (chunkCounter_ % 10 == 0) {
      const Level level = chunkLevel(chunk);
      out_.progress("Chunk " + std::to_string(chunkCounter_) + ": maxAmp=" + std::to_string(level.maxAmp) +
                    ", avgAmp=" + std::to_string(level.avgAmp) + ", samples=" + std::to_string(chunk.size()));
      if (level.maxAmp == 0)
        out_.progress("\u26a0\ufe0f WARNING: Audio is silent (all zeros)! Check if browser process has active audio.");
    }
    if (static_cast<std::int64_t>(capture_.size()) < captureLimit_) {
      capture_.insert(capture_.end(), chunk.begin(), chunk.end());
      if (static_cast<std::int64_t>(capture_.size()) >= captureLimit_) {
        const std::string path(kCapturePath);
        // The saved line only for a file that is there (a failure says so itself).
        if (out_.wav(std::span<const std::int16_t>(capture_.data(), static_cast<std::size_t>(captureLimit_)),
                     static_cast<std::int64_t>(rate_), path))
          out_.progress("DEBUG: Saved 10 seconds of audio to " + path + " at " + rateText(rate_) + "Hz");
        // Never grows again: let the memory go, keeping the size that says the file is written.
        capture_ = std::vector<std::int16_t>();
        captureLimit_ = 0;
      }
    }
    out_.chunk(chunk, rate_);
  }
}

void SampleAccumulator::dropped(std::size_t samples) { out_.progress(droppedAudioLine(samples, rate_)); }

void convertCycle(const std::shared_ptr<const av::Format>& source, const std::shared_ptr<const av::Format>& target,
                  av::Converter& converter, SampleQueue& queue, const ca::AudioBufferList& input) {
  std::shared_ptr<av::PCMBuffer> wrapped = av::PCMBuffer::wrapNoCopy(source, input);
  if (!wrapped || wrapped->frameLength() == 0) return;
  std::string error;
  std::optional<std::vector<std::int16_t>> samples = convertBuffer(wrapped, target, converter, &error);
  if (!samples) return writeErrorLine("Conversion error: " + error);
  if (!samples->empty()) queue.submit(std::move(*samples));
}

std::int32_t startAudioStreaming(std::int32_t pid, RecordingState& state, MainLoop& loop) {
  // The accumulator comes with the tap's rate; the queue and its thread come before the tap. The
  // queue's step runs only for audio, which follows the accumulator.
  auto accumulator = std::make_shared<std::optional<SampleAccumulator>>();
  std::shared_ptr<SampleQueue> queue;
  TapConsumer consumer;
  consumer.deviceNamePrefix = "RodiZuroda-";
  consumer.queueLabel = "AudioStreaming";
  consumer.startedLine = "Audio streaming started. Press Ctrl+C to stop.";
  consumer.stopping = "audio streaming";
  consumer.prepare = [pid, accumulator, &queue]() -> std::optional<std::int32_t> {
    writeErrorLine("Starting audio streaming for PID: " + std::to_string(pid));
    queue = std::make_shared<SampleQueue>(
        [accumulator](std::vector<std::int16_t>&& samples) { (*accumulator)->add(std::move(samples)); }, 0,
        [accumulator](std::size_t samples) { (*accumulator)->dropped(samples); },
        [accumulator] { return static_cast<std::size_t>((*accumulator)->needed()); });
    return std::nullopt;
  };
  consumer.takeFormat = [&state, accumulator,
                         &queue](const ca::StreamDescription& description) -> std::variant<ca::IOBlock, std::int32_t> {
    // A rate the chunks cannot be cut at is no format to stream.
    std::shared_ptr<const av::Format> source = av::Format::fromStreamDescription(description);
    const std::optional<std::uint32_t> perChunk = source ? samplesPerChunkFor(source->sampleRate()) : std::nullopt;
    if (!source || !perChunk) {
      state.cleanup();
      writeError("Failed to create source AVAudioFormat\n");
      return 5;
    }
    const double rate = source->sampleRate();
    const bool needsConversion = source->channelCount() > 1;
    writeErrorLine("Source audio format: " + source->description());
    writeErrorLine("Using native sample rate: " + rateText(rate) + "Hz");
    writeErrorLine("Source channels: " + std::to_string(source->channelCount()) +
                   ", needs conversion: " + (needsConversion ? "true" : "false"));
    std::shared_ptr<const av::Format> target = av::Format::make(av::CommonFormat::int16, rate, 1, /*interleaved=*/true);
    if (!target) {
      state.cleanup();
      writeError("Failed to create target audio format\n");
      return 5;
    }
    std::shared_ptr<av::Converter> converter = av::Converter::make(source, target);
    if (!converter) {
      state.cleanup();
      writeError("Failed to create AVAudioConverter\n");
      return 5;
    }
    writeErrorLine(needsConversion ? "Using AVAudioConverter for stereo-to-mono + Float32->Int16"
                                   : "Using AVAudioConverter for Float32->Int16 (already mono from tap)");
    accumulator->emplace(rate, *perChunk, standardOutputs());
    queue->setBound(backlogBound(rate, *perChunk));
    return [source, target, converter, queue = queue](const ca::AudioBufferList& input) {
      convertCycle(source, target, *converter, *queue, input);
    };
  };
  // At the stop the step under way is finished, unless standard output holds it up past the
  // deadline, and what is still queued is dropped.
  consumer.beforeStop = [&queue](std::chrono::steady_clock::time_point deadline) {
    if (queue) queue->shutdown(deadline);
  };
  return runTap(pid, state, loop, consumer);
}

}  // namespace audio::process_audio_tap
