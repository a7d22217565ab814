#include "audio/processAudioTap/transcription.h"

#include "audio/common/chunk_line.h"
#include "audio/common/standard_error.h"
#include "platform/authorization.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"

namespace audio::process_audio_tap {

namespace auth = platform::authorization;
namespace speech = platform::speech;

bool checkSpeechPermission() {
  const auth::Service service = auth::Service::speechRecognition;
  return auth::rawValue(service, auth::status(service)) == 3;
}

std::optional<std::string> transcriptionLine(const std::string& text, bool isFinal, double timestamp) {
  json::Value line = json::Value::object();
  line["type"] = "transcription";
  line["text"] = text;
  line["isFinal"] = isFinal;
  line["timestamp"] = timestamp;
  return json::writeCompact(line);
}

void feedRecognizer(RecordingState& state, const std::shared_ptr<const platform::av::Format>& format,
                    const platform::core_audio::AudioBufferList& input) {
  // The recogniser keeps what it is given beyond this cycle: it gets samples of its own.
  std::shared_ptr<const platform::av::PCMBuffer> buffer = platform::av::PCMBuffer::copyOf(format, input);
  if (!buffer) return;
  std::shared_ptr<speech::Request> request;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.shouldTranscribe) request = state.recognitionRequest;
  }
  if (request) request->append(std::move(buffer));
}

namespace {

// Step 3: permission, recogniser, request, task.
std::optional<std::int32_t> prepareSpeech(RecordingState& state, MainLoop& loop) {
  if (!checkSpeechPermission()) {
    writeError("Speech recognition permission not granted\n");
    return 2;
  }
  auto request = std::make_shared<speech::Request>();
  request->setShouldReportPartialResults(true);
  {
    std::lock_guard<std::mutex> guard(state.lock);
    state.shouldTranscribe = true;
    state.recognitionRequest = request;
  }
  state.speechRecognizer = speech::Recognizer::make("en-US");
  if (!state.speechRecognizer) {
    writeError("Failed to create speech recognizer\n");
    return 2;
  }
  if (!state.speechRecognizer->isAvailable()) {
    writeError("Speech recognizer not available\n");
    return 2;
  }
  writeErrorLine("Speech recognition enabled");
  auto onMain = [&loop](std::function<void()> work) { loop.post(std::move(work)); };
  state.recognitionTask = state.speechRecognizer->recognitionTask(
      request,
      [](const std::optional<speech::Result>& result, const std::optional<speech::Error>& error) {
        if (result) {
          if (auto line = transcriptionLine(result->formattedString, result->isFinal, secondsSince1970()))
            program::writeStdout(*line + "\n");
        }
        if (error) writeErrorLine("Recognition error: " + error->localizedDescription);
      },
      onMain);
  return std::nullopt;
}

}  // namespace

std::int32_t startTranscription(std::int32_t pid, RecordingState& state, MainLoop& loop) {
  TapConsumer consumer;
  consumer.deviceNamePrefix = "DoraDev-";
  consumer.queueLabel = "AudioTranscription";
  consumer.startedLine = "Transcription started. Press Ctrl+C to stop.";
  consumer.stopping = "transcription";
  consumer.prepare = [&state, &loop] { return prepareSpeech(state, loop); };
  consumer.takeFormat = [&state](const platform::core_audio::StreamDescription& description)
      -> std::variant<platform::core_audio::IOBlock, std::int32_t> {
    std::shared_ptr<const platform::av::Format> format = platform::av::Format::fromStreamDescription(description);
    if (!format) {
      state.cleanup();
      writeError("Failed to create AVAudioFormat\n");
      return 5;
    }
    writeErrorLine("Audio format: " + format->description());
    return
        [&state, format](const platform::core_audio::AudioBufferList& input) { feedRecognizer(state, format, input); };
  };
  return runTap(pid, state, loop, consumer);
}

}  // namespace audio::process_audio_tap
