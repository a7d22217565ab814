// The tap recipe that the transcribe and stream-audio commands share: the process tap, the
// private aggregate device around it, its I/O block and its start; the recording state that
// owns those platform objects and tears them down once; the stop on SIGINT or SIGTERM.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "audio/common/main_loop.h"
#include "platform/core_audio.h"
#include "platform/speech.h"
#include "shared/program/ending.h"

namespace audio::process_audio_tap {

class RecordingState {
 public:
  std::optional<platform::core_audio::IOProcID> deviceProcID;
  std::uint32_t aggregateDeviceID = 0;
  std::uint32_t tapID = 0;
  std::shared_ptr<platform::speech::Recognizer> speechRecognizer;
  std::shared_ptr<platform::speech::Request> recognitionRequest;  // under `lock`
  std::shared_ptr<platform::speech::Task> recognitionTask;
  bool shouldTranscribe = false;  // under `lock`
  // Held only to read or change the two fields above, never while the recogniser is fed.
  std::mutex lock;
  bool running = false;  // under change(): the device has started

  // Writes "Cleaning up resources...", tears down (below) and writes "Cleanup complete". A second
  // call finds nothing to tear down.
  void cleanup();
  // Ends the recogniser's audio and cancels its task, stops and destroys the I/O procedure and the
  // aggregate device, destroys the tap; writes nothing. Platform statuses are ignored.
  void tearDown();
  // Runs `work`, which makes a platform object and records it here (or starts the device), so that
  // an end that is not the program's own (a failure on any thread, a signal that ends the
  // process) tears down everything that exists before it ends, and nothing is made after it.
  template <typename Work>
  decltype(auto) change(Work&& work) {
    return tornDownAtAnyEnd_.change(std::forward<Work>(work));
  }

 private:
  void tearDownNow();
  program::PutBack tornDownAtAnyEnd_{[this] { tearDownNow(); }};
};

// What a command brings to the recipe.
struct TapConsumer {
  std::string deviceNamePrefix;  // the aggregate device's name: this and the pid
  std::string queueLabel;        // of the I/O queue
  std::string startedLine;       // once the device runs
  std::string stopping;          // "transcription": "Received SIGINT, stopping transcription..."
  // Prepares the consumer before the tap exists; a status ends the command.
  std::function<std::optional<std::int32_t>()> prepare;
  // Takes the tap's stream format: the I/O block, or a status after the consumer's own message
  // and clean-up.
  std::function<std::variant<platform::core_audio::IOBlock, std::int32_t>(
      const platform::core_audio::StreamDescription&)>
      takeFormat;
  // Runs when a stop is asked for, once the platform's objects are gone and before the stop's
  // lines, so that no line of the consumer's follows them; it may wait for output until the
  // deadline.
  std::function<void(std::chrono::steady_clock::time_point deadline)> beforeStop;
};

// Runs the recipe for `pid`; returns the failure's status, or 0 after a stop. The stop (SIGINT or
// SIGTERM once the device runs, a result line that cannot be written, or standard output's reader
// gone) tears the platform's objects down first, whatever standard output and error do, then
// writes its lines; the process ends at the latest kStopGrace after the teardown, and a later
// stop signal is only noted. The signals are the program's from just before the tap is made:
// before the device runs, one ends the program as it would unhandled, and lost output as a lost
// line would, once what exists is torn down. Once the device runs, diagnostics are written in the background
// (flushErrors() before the program ends).
std::int32_t runTap(std::int32_t pid, RecordingState& state, MainLoop& loop, const TapConsumer& consumer);

// The aggregate device's description: `name`, `uid`, the output device's UID as main and only
// sub-device, private, not stacked, the tap started with the device, one tap with drift
// compensation.
platform::core_audio::Plist aggregateDescription(const std::string& name, const std::string& uid,
                                                 const std::string& outputUID, const std::string& tapUUID);

}  // namespace audio::process_audio_tap
