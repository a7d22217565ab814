#include "audio/micRelay/driver.h"

#include <signal.h>

#include <cstdio>
#include <memory>

#include "audio/common/access_request.h"
#include "audio/common/chunk_line.h"
#include "audio/common/standard_error.h"
#include "audio/common/stdin_watcher.h"
#include "audio/common/stop_requests.h"
#include "audio/micRelay/microphone_streamer.h"
#include "shared/program/output.h"

namespace audio::mic_relay {

namespace authorization = platform::authorization;

namespace {

void writeSignalLine(int signal) {
  if (signal == SIGINT) writeError("\nReceived SIGINT, stopping...\n");
  if (signal == SIGTERM) writeError("\nReceived SIGTERM, stopping...\n");
}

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

  // From here on no thread waits for standard error, and the stop signals are ours before the
  // default input device is switched: whenever one comes, the device is written back.
  writeErrorsInBackground();
  StopDeadline deadline;
  // A signal that comes while the stop runs only says so; the first one's line follows start()'s.
  StopRequests stops({SIGINT, SIGTERM}, [](int signal, bool first) {
    if (!first) writeSignalLine(signal);
  });
  // A chunk or error line that cannot be written is a stop request of its own (StopRequests).
  auto streamer = std::make_shared<MicrophoneStreamer>();
  // Every pipe and thread of the run is made before the device is switched: one that cannot be
  // made ends the program with nothing changed. What fails after the switch ends it once the
  // device is back (the streamer's put-back).
  StdinWatcher watcher([&stops] { stops.request(); });

  streamer->start();
  const int signal = stops.waitForFirst();
  // The stop sequence, once, whoever asked first: the device first, whatever the output does;
  // then the output gets a bounded time.
  streamer->stopCapture();
  deadline.arm(kStopGrace);
  writeSignalLine(signal);
  streamer->stop();
  flushErrors();
  return 0;
}

}  // namespace audio::mic_relay
