#include "audio/speech-transcribe/cli.h"

#include <cstdio>
#include <memory>
#include <optional>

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
  // A host that goes away while no words come would leave the microphone captured for no one:
  // the program ends as its next line would have ended it. Not once it stops, whose end is its own.
  std::optional<program::StdoutWatch> hostGone(std::in_place, [] { program::endAsALostLineWould(); });
  analyzer->start();
  StdinWatcher watcher([&] {
    loop.post([&] {
      hostGone.reset();
      analyzer->stop();
      printJSON("", latestTranscript);
      loop.quit();
    });
  });
  // The main thread serves the recogniser's callbacks and the stop, and wakes for nothing else.
  loop.run();
  return 0;
}

int run(const std::vector<std::string>&) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  CLI cli;
  return cli.run();
}

}  // namespace audio::speech_transcribe
