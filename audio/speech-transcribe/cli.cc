#include "audio/speech-transcribe/cli.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "audio/common/access_request.h"
#include "audio/common/main_loop.h"
#include "audio/common/stdin_watcher.h"
#include "audio/speech-transcribe/speech_analyzer.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"

namespace audio::speech_transcribe {

namespace authorization = platform::authorization;

std::optional<std::string> outputLine(std::string_view error, std::string_view transcript) {
  json::Value line = json::Value::object();
  line["error"] = std::string(error);
  line["transcript"] = std::string(transcript);
  return json::writeCompact(line);
}

void CLI::printJSON(std::string_view error, std::string_view transcript) {
  if (std::optional<std::string> line = outputLine(error, transcript)) program::writeStdout(*line + "\n");
}

int CLI::run() {
  if (requestAccessAndWait(authorization::Service::microphone) != authorization::Status::authorized) {
    printJSON(kMicrophoneDenied, "");
    return 0;
  }
  if (requestAccessAndWait(authorization::Service::speechRecognition) != authorization::Status::authorized) {
    printJSON(kSpeechNotAuthorized, "");
    return 0;
  }

  MainLoop loop;
  // Written and read on the main thread only.
  std::string latestTranscript;
  auto analyzer = std::make_shared<SpeechAnalyzer>([&loop](std::function<void()> work) { loop.post(std::move(work)); });
  analyzer->onTranscriptUpdate = [this, &latestTranscript](const std::string& transcript) {
    latestTranscript = transcript;
    printJSON("", transcript);
  };
  // The stop, once, on the main thread: the microphone let go and the analyser with it, then the
  // closing line.
  std::optional<program::StdoutWatch> hostGone;
  bool stopped = false;
  const auto stop = [&](bool closingLine) {
    if (std::exchange(stopped, true)) return false;
    hostGone.reset();
    analyzer->stop();
    // Gone with the microphone: its engine is stopped once more as it goes, as at any end.
    analyzer.reset();
    if (closingLine) printJSON("", latestTranscript);
    loop.quit();
    return true;
  };
  // A host that goes away while no words come (or a terminal that hangs up) would leave the
  // microphone captured for no one: the microphone is let go and the program ends as its next line
  // would have ended it. Not once it stops, whose end is its own.
  hostGone.emplace([&](int error) {
    loop.post([&, error] {
      if (stop(false)) program::endAsALostLineWould(error);
    });
  });
  analyzer->start();
  // A line that cannot be written, whatever the reason (a host gone where SIGPIPE is ignored, a
  // full disk, a terminal that hung up), stops the run too, without the closing line: the lines
  // after it would be lost as well. runMain then ends it with 74 and its line.
  program::whenStdoutLost([&] { loop.post([&] { stop(false); }); });
  StdinWatcher watcher([&] { loop.post([&] { stop(true); }); });
  // The main thread serves the recogniser's callbacks and the stop, and wakes for nothing else.
  loop.run();
  program::whenStdoutLost(nullptr);
  return 0;
}

int run(const std::vector<std::string>&) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  CLI cli;
  return cli.run();
}

}  // namespace audio::speech_transcribe
