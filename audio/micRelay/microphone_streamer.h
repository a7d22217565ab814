// micRelay's capture engine. start() saves the default input device and makes the built-in
// microphone the default (so that Bluetooth headphones keep their high-quality mode), then
// captures mono audio through the voice-processing I/O unit, or through the audio engine when
// the unit cannot be set up. Samples go to the chunker on the serial sample queue. stop() tears
// the capture down and writes the saved default input device back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/common/sample_queue.h"
#include "audio/micRelay/sample_chunker.h"
#include "platform/audio_engine.h"
#include "platform/audio_unit.h"
#include "platform/core_audio.h"
#include "shared/program/ending.h"

namespace audio::mic_relay {

// Where the streamer's lines go: diagnostics on standard error, error lines and chunk lines on
// standard output. Error lines and chunk lines are written on the sample queue, one after the
// other.
struct StreamerOutput {
  std::function<void(std::string_view line)> diagnostic;
  std::function<void(std::string_view line)> errorLine;  // a whole JSON line, without its line feed
  std::function<void(std::span<const std::int16_t> chunk, double rate)> chunk;
};
StreamerOutput standardOutputs();

struct StreamerRules {
  bool useVoiceProcessingIO = true;  // false: the engine path at once
  bool duckingConfigurable = true;   // the system has the other-audio ducking setting
  std::uint32_t engineTapFrames = 4096;
};
inline constexpr StreamerRules kStreamerRules{};

// A failed step of setupVoiceProcessingIO(): its code and text.
struct SetupError {
  int code;
  std::string text;
};

// The error line that carries `message`, escaped as JSON requires.
std::string errorLine(std::string_view message);

// One captured float as a 16-bit sample: clamped to -1..1 (not a number: 1), times 32767, cut
// toward zero.
std::int16_t sampleFromFloat(float value);

class MicrophoneStreamer : public std::enable_shared_from_this<MicrophoneStreamer> {
 public:
  explicit MicrophoneStreamer(StreamerOutput out = standardOutputs(), StreamerRules rules = kStreamerRules);
  ~MicrophoneStreamer();
  MicrophoneStreamer(const MicrophoneStreamer&) = delete;
  MicrophoneStreamer& operator=(const MicrophoneStreamer&) = delete;

  // start() and stop() are called on one thread; neither waits for the host to take output.
  void start();
  // The platform's half of stop(): the capture torn down and the saved default input device
  // written back, with no output of its own, so that nothing the host does with standard output
  // or error can hold it up. stop() does it first when it has not been done.
  void stopCapture();
  // Then waits, at most kQueuedOutputWait, for the samples handed over before the capture
  // stopped to be cut and written, clears the accumulator and writes the lines of the stop.
  void stop();

  std::optional<platform::core_audio::ObjectID> getBuiltInMicrophoneDeviceID();
  double getDefaultInputSampleRate();
  std::optional<SetupError> setupVoiceProcessingIO();
  void startAVAudioEngineFallback();
  platform::audio_unit::Status handleVoiceProcessingInput(std::uint32_t* ioActionFlags,
                                                          const platform::audio_unit::TimeStamp* inTimeStamp,
                                                          std::uint32_t inNumberFrames);
  // From a capture thread: hands a copy over to the sample queue and returns at once.
  void processCapturedSamples(std::vector<std::int16_t> samples);

  bool isStreaming() const { return isStreaming_; }
  double targetSampleRate() const { return targetSampleRate_; }
  std::size_t samplesPerChunk() const { return samplesPerChunk_; }

 private:
  // The rate of the path that starts, the chunk size and the backlog bound that go with it.
  void setRate(double rate);
  // An error line on standard output, written in its turn with the chunk lines.
  void postErrorLine(std::string line);
  // Writes the saved default input device back, once; under deviceBack_.
  void restoreDevice();

  StreamerOutput out_;
  StreamerRules rules_;
  std::atomic<platform::audio_unit::AudioUnit> voiceProcessingUnit_{nullptr};
  std::unique_ptr<platform::audio_engine::Engine> fallbackEngine_;
  std::atomic<bool> isStreaming_{false};
  double targetSampleRate_ = 48000.0;
  std::size_t samplesPerChunk_ = 4800;
  std::optional<platform::core_audio::ObjectID> originalInputDevice_;
  // What stopCapture() got back when it wrote the saved device back, for the line stop() writes.
  std::optional<platform::core_audio::Status> restoreStatus_;
  platform::core_audio::ObjectID restoredDevice_ = 0;
  // Whether the switch to the built-in microphone was made.
  std::atomic<bool> switched_{false};
  // However the program ends, the device saved is written back: the stop does it, and any other
  // end (a failure, another signal) before it ends, once the switch was made; before that the
  // default is still the user's. Saving, switching and restoring go through it.
  program::PutBack deviceBack_{[this] {
    if (switched_) restoreDevice();
  }};
  SampleChunker chunker_;
  SampleQueue sampleQueue_;  // last: its thread stops before the rest goes
};

// The unit's input callback: hands the cycle to the streamer in `context`.
platform::audio_unit::Status vpInputCallback(void* context, std::uint32_t* ioActionFlags,
                                             const platform::audio_unit::TimeStamp* inTimeStamp,
                                             std::uint32_t inBusNumber, std::uint32_t inNumberFrames,
                                             platform::core_audio::AudioBufferList* ioData);

}  // namespace audio::mic_relay
