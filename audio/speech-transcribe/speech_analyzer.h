// The live analyser of speech-transcribe: the audio engine's input, tapped and handed unconverted
// to the speech recogniser in the user's own language, with partial results. Every result calls
// onTranscriptUpdate with the best transcription so far; an error, the recogniser becoming
// unavailable or an engine that does not start stop it, and nothing restarts it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_engine.h"
#include "platform/speech.h"

namespace audio::speech_transcribe {

inline constexpr std::uint32_t kTapFrames = 1024;

class SpeechAnalyzer : public std::enable_shared_from_this<SpeechAnalyzer> {
 public:
  // The recogniser's callbacks run on `mainQueue`.
  explicit SpeechAnalyzer(platform::speech::Queue mainQueue);
  ~SpeechAnalyzer();
  SpeechAnalyzer(const SpeechAnalyzer&) = delete;
  SpeechAnalyzer& operator=(const SpeechAnalyzer&) = delete;

  void start();
  // Safe when nothing runs.
  void stop();
  // The recogniser's delegate: unavailable stops the analyser.
  void speechRecognizerAvailabilityDidChange(bool available);

  bool running() const { return recognitionTask_ != nullptr; }

  std::function<void(const std::string& transcript)> onTranscriptUpdate;

 private:
  platform::speech::Queue mainQueue_;
  std::unique_ptr<platform::audio_engine::Engine> audioEngine_;
  platform::audio_engine::InputNode* inputNode_ = nullptr;
  std::shared_ptr<platform::speech::Recognizer> speechRecognizer_;
  std::shared_ptr<platform::speech::Request> recognitionRequest_;
  std::shared_ptr<platform::speech::Task> recognitionTask_;
};

}  // namespace audio::speech_transcribe
