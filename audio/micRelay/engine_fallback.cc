// The engine path of the streamer: the default input device through the audio engine's input
// node, each tapped buffer converted to mono 16-bit samples at the node's own rate.
#include <memory>

#include "audio/common/conversion.h"
#include "audio/common/number_text.h"
#include "audio/micRelay/microphone_streamer.h"
#include "platform/av_audio.h"

namespace audio::mic_relay {

namespace av = platform::av;
namespace ae = platform::audio_engine;

void MicrophoneStreamer::startAVAudioEngineFallback() {
  auto engine = std::make_unique<ae::Engine>();
  ae::InputNode& input = engine->inputNode();
  const std::shared_ptr<const av::Format> source = input.outputFormat(0);
  // The platform always reports a format; a node without one counts as rate 0 and no channel.
  const double sourceRate = source ? source->sampleRate() : 0.0;
  const std::uint32_t sourceChannels = source ? source->channelCount() : 0;
  setRate(sourceRate);
  out_.diagnostic("Source format: " + rateText(sourceRate) + "Hz, " + std::to_string(sourceChannels) + " channels");
  out_.diagnostic("Target format: " + rateText(targetSampleRate_) + "Hz, 1 channel (mono) - NO DOWNSAMPLING");

  const std::shared_ptr<const av::Format> target =
      av::Format::make(av::CommonFormat::int16, targetSampleRate_, 1, /*interleaved=*/true);
  if (!target) {
    postErrorLine(errorLine("Failed to create target audio format"));
    return;
  }
  std::shared_ptr<av::Converter> converter = source ? av::Converter::make(source, target) : nullptr;
  if (!converter) {
    postErrorLine(errorLine("Failed to create AVAudioConverter"));
    return;
  }
  out_.diagnostic("Using AVAudioConverter for stereo-to-mono (no resampling)");

  const std::weak_ptr<MicrophoneStreamer> weak = weak_from_this();
  input.installTap(
      0, rules_.engineTapFrames, source, [weak, target, converter](const std::shared_ptr<av::PCMBuffer>& buffer) {
        const std::shared_ptr<MicrophoneStreamer> self = weak.lock();
        if (!self || !self->isStreaming_ || !buffer || buffer->frameLength() == 0) return;
        std::string error;
        if (std::optional<std::vector<std::int16_t>> samples = convertBuffer(buffer, target, *converter, &error)) {
          self->processCapturedSamples(std::move(*samples));
        } else {
          self->out_.diagnostic("Conversion error: " + error);
        }
      });

  engine->prepare();
  // Streaming from the first tapped buffer on; an engine that does not start taps nothing.
  isStreaming_ = true;
  std::string failure;
  if (!engine->start(&failure)) {
    isStreaming_ = false;
    postErrorLine(errorLine("Failed to start audio engine: " + failure));
    return;
  }
  fallbackEngine_ = std::move(engine);
  out_.diagnostic("Microphone streaming started (AVAudioEngine fallback)");
}

}  // namespace audio::mic_relay
