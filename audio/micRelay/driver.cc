#include "audio/micRelay/driver.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "audio/common/access_request.h"
#include "audio/common/chunk_line.h"
#include "audio/common/main_loop.h"
#include "audio/common/standard_error.h"
#include "audio/common/stdin_watcher.h"
#include "audio/micRelay/microphone_streamer.h"
#include "shared/program/output.h"

namespace audio::mic {

namespace authorization = platform::authorization;

namespace {

// The stop sequence, run once whoever asks first: the stop line, a signal, or lost output.
class StopSequence {
 public:
  StopSequence(MicrophoneStreamer& streamer, MainLoop& loop) : streamer_(streamer), loop_(loop) {}

  // Any thread. A request while the sequence runs or after it does nothing.
  void request() {
    if (claimed_.exchange(true)) return;
    streamer_.stop();
    loop_.post([] {});  // wakes the main thread, which then returns
    done_ = true;
  }
  bool done() const { return done_; }

 private:
  MicrophoneStreamer& streamer_;
  MainLoop& loop_;
  std::atomic<bool> claimed_{false};
  std::atomic<bool> done_{false};
};

}  // namespace

int run(const std::vector<std::string>&) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // A host that goes away must not end the program before the default input device is back: a
  // failed write is a stop request instead.
  ::signal(SIGPIPE, SIG_IGN);

  if (requestAccessAndWait(authorization::Service::microphone) != authorization::Status::authorized) {
    program::writeStdout(std::string(kAccessDeniedLine) + "\n");
    return 1;
  }

  MainLoop loop;
  std::atomic<bool> outputLost{false};
  std::function<void()> onOutputLost;  // set before anything is written
  const auto checkOutput = [&outputLost, &onOutputLost] {
    if (program::stdoutWriteError() != 0 && !outputLost.exchange(true)) onOutputLost();
  };
  StreamerOutput out = standardOutputs();
  out.errorLine = [checkOutput](std::string_view line) {
    program::writeStdout(std::string(line) + "\n");
    checkOutput();
  };
  out.chunk = [checkOutput](std::span<const std::int16_t> chunk, double rate) {
    writeAudioChunkLine(chunk, rate);
    checkOutput();
  };
  auto streamer = std::make_shared<MicrophoneStreamer>(out);
  StopSequence stop(*streamer, loop);
  // Handled on the main thread: the sample queue's thread must not wait for itself.
  onOutputLost = [&loop, &stop] { loop.post([&stop] { stop.request(); }); };

  streamer->start();
  loop.handleSignals({SIGINT, SIGTERM}, [&stop](int signal) {
    writeError(signal == SIGINT ? "\nReceived SIGINT, stopping...\n" : "\nReceived SIGTERM, stopping...\n");
    stop.request();
  });
  StdinWatcher watcher([&stop] { stop.request(); });
  while (!stop.done()) loop.runFor(kStopPollSeconds);
  return 0;
}

}  // namespace audio::mic
