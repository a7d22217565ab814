#include "platform/audio_unit.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/audio_cycles.h"
#include "platform/desktop.h"

namespace platform::audio_unit {

struct OpaqueComponent {};

struct OpaqueUnit {
  bool inputEnabled = false;
  bool initialized = false;
  double rate = 0;
  RenderCallback callback;
  audio::Sound sound;
  std::unique_ptr<audio::CycleThread> cycles;
};

namespace {

const OpaqueComponent kVoiceProcessing;

// The status of `step` when the world makes it fail.
std::optional<Status> failing(const char* step) {
  const audio::VoiceProcessing& vp = currentWorld().audio.voiceProcessing;
  if (vp.fail == step) return vp.status;
  return std::nullopt;
}

}  // namespace

Component findNextComponent(Component previous, const ComponentDescription& d) {
  journal::Line("findComponent").text("subType", core_audio::fourCCText(d.componentSubType)).record();
  if (previous || failing("find") || d.componentType != kTypeOutput ||
      d.componentSubType != kSubTypeVoiceProcessingIO || d.componentManufacturer != kManufacturerApple)
    return nullptr;
  return &kVoiceProcessing;
}

Status instanceNew(Component component, AudioUnit* unit) {
  journal::Line("newUnit").record();
  if (auto f = failing("new")) return *f;
  if (component != &kVoiceProcessing) return -50;
  *unit = new OpaqueUnit();
  return 0;
}

Status setProperty(AudioUnit unit, std::uint32_t property, std::uint32_t scope, std::uint32_t element, const void* data,
                   std::uint32_t size) {
  journal::Line("setUnitProperty")
      .number("property", property)
      .number("scope", scope)
      .number("element", element)
      .record();
  if (!unit || !data) return -50;
  switch (property) {
    case kPropertyEnableIO: {
      if (size != 4) return -50;
      const bool input = scope == kScopeInput && element == 1;
      if (auto f = failing(input ? "enableInput" : "enableOutput")) return *f;
      if (input) unit->inputEnabled = *static_cast<const std::uint32_t*>(data) == 1;
      return 0;
    }
    case kPropertyOtherAudioDucking:
      if (size != sizeof(DuckingConfiguration)) return -50;
      if (auto f = failing("ducking")) return *f;
      return 0;
    case kPropertyStreamFormat: {
      if (size != sizeof(core_audio::StreamDescription)) return -50;
      const bool microphoneSide = scope == kScopeOutput && element == 1;
      if (auto f = failing(microphoneSide ? "inputFormat" : "outputFormat")) return *f;
      const auto* d = static_cast<const core_audio::StreamDescription*>(data);
      if (d->formatID != core_audio::kFormatLinearPCM || !(d->formatFlags & core_audio::kFormatFlagIsFloat) ||
          d->channelsPerFrame != 1 || !(d->sampleRate > 0))
        return -10868;  // format not supported
      if (microphoneSide) unit->rate = d->sampleRate;
      return 0;
    }
    case kPropertySetInputCallback:
      if (size != sizeof(RenderCallback)) return -50;
      if (auto f = failing("inputCallback")) return *f;
      std::memcpy(&unit->callback, data, sizeof(RenderCallback));
      return 0;
    default:
      return -10879;  // invalid property
  }
}

Status initialize(AudioUnit unit) {
  journal::Line("initializeUnit").record();
  if (auto f = failing("initialize")) return *f;
  if (!unit) return -50;
  unit->initialized = true;
  return 0;
}

Status outputUnitStart(AudioUnit unit) {
  journal::Line("startUnit").record();
  if (auto f = failing("start")) return *f;
  if (!unit || !unit->initialized || !unit->inputEnabled || !(unit->rate > 0) || !unit->callback.proc) return -10867;
  unit->sound = audio::defaultInput().sound.playing();
  const std::uint32_t frames = currentWorld().audio.voiceProcessing.framesPerCycle;
  unit->cycles = std::make_unique<audio::CycleThread>();
  const RenderCallback callback = unit->callback;
  unit->cycles->start(frames / unit->rate, [callback, frames](std::uint64_t k) {
    std::uint32_t flags = 0;
    TimeStamp time{static_cast<double>(k * frames)};
    callback.proc(callback.context, &flags, &time, 1, frames, nullptr);
  });
  return 0;
}

Status render(AudioUnit unit, std::uint32_t*, const TimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
              core_audio::AudioBufferList* data) {
  if (auto f = failing("render")) return *f;
  if (!unit || !timeStamp || bus != 1 || !data || data->buffers.size() != 1 ||
      data->buffers[0].dataByteSize < frames * sizeof(float) || !data->buffers[0].data)
    return -50;
  auto* out = static_cast<float*>(data->buffers[0].data);
  const auto first = static_cast<std::uint64_t>(timeStamp->sampleTime);
  for (std::uint32_t f = 0; f < frames; ++f) out[f] = unit->sound.sample(first + f, 0, unit->rate);
  return 0;
}

Status outputUnitStop(AudioUnit unit) {
  journal::Line("stopUnit").record();
  if (!unit) return -50;
  if (unit->cycles) unit->cycles->stop();
  return 0;
}

Status uninitialize(AudioUnit unit) {
  journal::Line("uninitializeUnit").record();
  if (!unit) return -50;
  unit->initialized = false;
  return 0;
}

Status instanceDispose(AudioUnit unit) {
  journal::Line("disposeUnit").record();
  if (!unit) return -50;
  if (unit->cycles) unit->cycles->stop();
  delete unit;
  return 0;
}

}  // namespace platform::audio_unit
