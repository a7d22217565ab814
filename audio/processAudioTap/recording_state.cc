#include "audio/processAudioTap/recording_state.h"

#include <signal.h>

#include "audio/common/standard_error.h"
#include "audio/common/stop_requests.h"
#include "audio/processAudioTap/audio_objects.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"

namespace audio::process_audio_tap {

namespace ca = platform::core_audio;

void RecordingState::cleanup() {
  program::writeStdout("Cleaning up resources...\n");
  tearDown();
  program::writeStdout("Cleanup complete\n");
}

void RecordingState::tearDown() {
  change([this] { tearDownNow(); });
}

void RecordingState::tearDownNow() {
  std::shared_ptr<platform::speech::Request> request;
  {
    std::lock_guard<std::mutex> guard(lock);
    request = std::move(recognitionRequest);
  }
  if (request) request->endAudio();
  if (recognitionTask) {
    recognitionTask->cancel();
    recognitionTask.reset();
  }
  if (aggregateDeviceID != 0) {
    if (deviceProcID) {
      ca::deviceStop(aggregateDeviceID, *deviceProcID);
      ca::destroyIOProcID(aggregateDeviceID, *deviceProcID);
    }
    ca::destroyAggregateDevice(aggregateDeviceID);
    aggregateDeviceID = 0;
  }
  if (tapID != 0) {
    ca::destroyProcessTap(tapID);
    tapID = 0;
  }
}

ca::Plist aggregateDescription(const std::string& name, const std::string& uid, const std::string& outputUID,
                               const std::string& tapUUID) {
  using V = ca::PlistValue;
  return {
      {"name", V::of(name)},
      {"uid", V::of(uid)},
      {"master", V::of(outputUID)},
      {"private", V::of(true)},
      {"stacked", V::of(false)},
      {"tapautostart", V::of(true)},
      {"subdevices", V::of(std::vector<ca::Plist>{{{"uid", V::of(outputUID)}}})},
      {"taps", V::of(std::vector<ca::Plist>{{{"drift", V::of(true)}, {"uid", V::of(tapUUID)}}})},
  };
}

std::int32_t runTap(std::int32_t pid, RecordingState& state, MainLoop& loop, const TapConsumer& consumer) {
  // 1. The process object.
  const std::optional<AudioObjectID> process = AudioObjectID::translatePIDToObjectID(pid);
  if (!process) {
    writeError("Failed to translate PID to AudioObjectID\n");
    return 1;
  }
  // 2. Running audio.
  if (!process->readIsRunning()) {
    writeError("Process does not have active audio\n");
    return 2;
  }
  // 3. The consumer.
  if (std::optional<std::int32_t> status = consumer.prepare()) return *status;

  // Every thread and pipe of the run is made before the tap, so that one that cannot be made ends
  // the program with nothing made; what fails after it ends the program once the tap is down
  // (the state's put-back).
  prepareErrorsInBackground();
  StopDeadline deadline;
  // The stop is served on a thread of its own, once: a later signal is only noted, also once the
  // run is ending. A result line that cannot be written, or standard output's reader gone (a host
  // that went away), is a stop without a signal: the same teardown, no signal line, and the
  // program ends with 74.
  StopRequests stops({SIGINT, SIGTERM}, [&state, &loop, &consumer, &deadline](int signal, bool first) {
    if (!first) return;
    // Before the device runs (or after a start that failed), as the signal would end it
    // unhandled, or as a lost line ends a run (standard output's reader gone at start), with
    // nothing left behind.
    if (!state.change([&state] { return state.running; })) {
      if (signal == 0) program::endAsALostLineWould(program::stdoutWriteError());
      program::endBySignal(signal);
    }
    // The platform's objects go first, whatever the output does; the output then gets a bounded
    // time, and the stop's lines come on the main thread after the consumer's last.
    state.tearDown();
    deadline.arm(kStopGrace);
    if (consumer.beforeStop) consumer.beforeStop(std::chrono::steady_clock::now() + kQueuedOutputWait);
    loop.post([&state, &loop, &consumer, signal] {
      if (signal != 0)
        writeErrorLine(std::string("\nReceived ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping " +
                       consumer.stopping + "...");
      state.cleanup();
      loop.quit();
    });
  });

  // 4. The tap: a mono mix-down of the one process, unmuted.
  ca::TapDescription tap;
  tap.processes = {process->value()};
  tap.monoMixdown = true;
  tap.uuid = ca::newUUID();
  tap.muteBehavior = 0;
  const ca::Status tapStatus = state.change([&] {
    ca::ObjectID tapID = 0;
    const ca::Status s = ca::createProcessTap(tap, &tapID);
    if (s == 0) state.tapID = tapID;
    return s;
  });
  if (tapStatus != 0) {
    writeError("Failed to create process tap: " + std::to_string(tapStatus) + "\n");
    return 3;
  }
  writeErrorLine("Created process tap #" + std::to_string(state.tapID));

  ca::IOBlock block;
  try {
    // 5. The private aggregate device around the tap.
    const std::string outputUID = kSystemObject.readDefaultSystemOutputDevice().readDeviceUID();
    const ca::Plist description =
        aggregateDescription(consumer.deviceNamePrefix + std::to_string(pid), ca::newUUID(), outputUID, tap.uuid);
    const ca::Status s = state.change([&] {
      ca::ObjectID device = 0;
      const ca::Status made = ca::createAggregateDevice(description, &device);
      if (made == 0) {
        state.aggregateDeviceID = device;
      } else {
        ca::destroyProcessTap(state.tapID);
        state.tapID = 0;
      }
      return made;
    });
    if (s != 0) {
      writeError("Failed to create aggregate device: " + std::to_string(s) + "\n");
      return 4;
    }
    writeErrorLine("Created aggregate device #" + std::to_string(state.aggregateDeviceID));
    // 6. The tap's format.
    auto taken = consumer.takeFormat(AudioObjectID(state.tapID).readTapFormat());
    if (const std::int32_t* status = std::get_if<std::int32_t>(&taken)) return *status;
    block = std::move(std::get<ca::IOBlock>(taken));
  } catch (const AudioError& e) {
    writeError("Error: " + e.description() + "\n");
    state.cleanup();
    return 8;
  }
  // 7. The I/O block, on the consumer's queue.
  const ca::Status procStatus = state.change([&] {
    ca::IOProcID proc = 0;
    const ca::Status s =
        ca::createIOProcIDWithBlock(&proc, state.aggregateDeviceID, consumer.queueLabel, std::move(block));
    if (s == 0) state.deviceProcID = proc;
    return s;
  });
  if (procStatus != 0) {
    state.cleanup();
    writeError("Failed to create IO proc: " + std::to_string(procStatus) + "\n");
    return 6;
  }
  // 8. Start. A stop signal that comes as the audio begins is served once the device runs.
  const ca::Status startStatus = state.change([&] {
    const ca::Status s = ca::deviceStart(state.aggregateDeviceID, *state.deviceProcID);
    state.running = s == 0;
    return s;
  });
  if (startStatus != 0) {
    state.cleanup();
    writeError("Failed to start audio device: " + std::to_string(startStatus) + "\n");
    return 7;
  }
  // 9. Run until a signal. From here on no thread waits for standard error.
  writeErrorsInBackground();
  writeErrorLine(consumer.startedLine);
  loop.run();
  return 0;
}

}  // namespace audio::process_audio_tap
