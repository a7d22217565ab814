#include "audio/speech-transcribe/speech_analyzer.h"

namespace audio::speech_transcribe {

namespace speech = platform::speech;

SpeechAnalyzer::SpeechAnalyzer(speech::Queue mainQueue)
    : mainQueue_(std::move(mainQueue)), audioEngine_(std::make_unique<platform::audio_engine::Engine>()) {}

SpeechAnalyzer::~SpeechAnalyzer() { audioEngine_->stop(); }

void SpeechAnalyzer::start() {
  inputNode_ = &audioEngine_->inputNode();
  speechRecognizer_ = speech::Recognizer::make(std::nullopt);
  recognitionRequest_ = std::make_shared<speech::Request>();
  if (!speechRecognizer_ || !speechRecognizer_->isAvailable() || !recognitionRequest_ || !inputNode_) return;

  const std::weak_ptr<SpeechAnalyzer> weak = weak_from_this();
  speechRecognizer_->setAvailabilityHandler(
      [weak](bool available) {
        if (const auto self = weak.lock()) self->speechRecognizerAvailabilityDidChange(available);
      },
      mainQueue_);
  recognitionRequest_->setShouldReportPartialResults(true);

  // Buffers go to the recogniser as the node gives them.
  inputNode_->installTap(0, kTapFrames, inputNode_->outputFormat(0),
                         [request = recognitionRequest_](const std::shared_ptr<platform::av::PCMBuffer>& buffer) {
                           request->append(buffer);
                         });
  recognitionTask_ = speechRecognizer_->recognitionTask(
      recognitionRequest_,
      [weak](const std::optional<speech::Result>& result, const std::optional<speech::Error>& error) {
        const auto self = weak.lock();
        if (!self) return;
        if (result && self->onTranscriptUpdate) self->onTranscriptUpdate(result->formattedString);
        if (error) self->stop();
      },
      mainQueue_);

  audioEngine_->prepare();
  if (!audioEngine_->start(nullptr)) stop();
}

void SpeechAnalyzer::stop() {
  if (recognitionTask_) recognitionTask_->finish();
  audioEngine_->stop();
  if (inputNode_) inputNode_->removeTap(0);
  inputNode_ = nullptr;
  recognitionRequest_.reset();
  recognitionTask_.reset();
  speechRecognizer_.reset();
}

void SpeechAnalyzer::speechRecognizerAvailabilityDidChange(bool available) {
  if (!available) stop();
}

}  // namespace audio::speech_transcribe
