#include "platform/audio_engine.h"

#include <mutex>

#include "platform/audio_cycles.h"
#include "platform/desktop.h"

namespace platform::audio_engine {

struct EngineState {
  std::mutex mutex;  // guards the tap against removal while a buffer is delivered
  std::uint32_t bufferSize = 0;
  std::shared_ptr<const av::Format> tapFormat;
  TapBlock tap;
  audio::CycleThread cycles;
};

std::shared_ptr<const av::Format> InputNode::outputFormat(std::uint32_t) const {
  const audio::Engine& engine = currentWorld().audio.engine;
  const audio::Input in = audio::defaultInput();
  const double rate = engine.sampleRate ? *engine.sampleRate : in.nominalSampleRate.value_or(48000.0);
  const std::uint32_t channels = engine.channels ? *engine.channels : in.channels;
  // The input node gives deinterleaved floats, as the platform's does.
  return av::Format::make(av::CommonFormat::float32, rate, channels, /*interleaved=*/false);
}

void InputNode::installTap(std::uint32_t bus, std::uint32_t bufferSize, std::shared_ptr<const av::Format> format,
                           TapBlock block) {
  journal::Line("installTap").number("bus", bus).number("bufferSize", bufferSize).record();
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->bufferSize = bufferSize;
  state_->tapFormat = std::move(format);
  state_->tap = std::move(block);
}

void InputNode::removeTap(std::uint32_t bus) {
  journal::Line("removeTap").number("bus", bus).record();
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->tap = nullptr;
}

Engine::Engine() : state_(std::make_unique<EngineState>()) { input_.state_ = state_.get(); }

Engine::~Engine() { state_->cycles.stop(); }

InputNode& Engine::inputNode() { return input_; }

void Engine::prepare() { journal::Line("prepareEngine").record(); }

bool Engine::start(std::string* errorDescription) {
  journal::Line("startEngine").record();
  if (const auto& e = currentWorld().audio.engine.startError) {
    if (errorDescription) *errorDescription = *e;
    return false;
  }
  std::shared_ptr<const av::Format> format;
  std::uint32_t frames;
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    format = state_->tapFormat ? state_->tapFormat : input_.outputFormat(0);
    frames = state_->bufferSize ? state_->bufferSize : 4096;
  }
  if (!format) {
    if (errorDescription) *errorDescription = "The input node has no format.";
    return false;
  }
  const audio::Sound sound = audio::defaultInput().sound.playing();
  EngineState* state = state_.get();
  state_->cycles.start(frames / format->sampleRate(), [state, format, frames, sound](std::uint64_t k) {
    // A fresh buffer for every call, as the engine's taps get.
    auto buffer = av::PCMBuffer::make(format, frames);
    const std::uint32_t stride = buffer->floatStride();
    for (std::uint32_t c = 0; c < format->channelCount(); ++c) {
      float* out = buffer->floatChannelData(c);
      for (std::uint32_t f = 0; f < frames; ++f)
        out[f * stride] = sound.sample(k * frames + f, c, format->sampleRate());
    }
    buffer->setFrameLength(frames);
    std::lock_guard<std::mutex> guard(state->mutex);
    if (state->tap) state->tap(buffer);
  });
  return true;
}

void Engine::stop() {
  journal::Line("stopEngine").record();
  state_->cycles.stop();
}

}  // namespace platform::audio_engine
