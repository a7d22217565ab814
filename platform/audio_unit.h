// AudioToolbox seam: audio components and the voice-processing I/O unit. The stand-in's unit
// captures the default input device's sound, mono, at the rate of the format it is given; it
// calls the input callback once per cycle on an I/O thread of its own, paced in real time
// divided by the world's time scale. The world's "voiceProcessing" can make one step fail.
#pragma once

#include <cstdint>

#include "platform/core_audio.h"

namespace platform::audio_unit {

using Status = core_audio::Status;

struct ComponentDescription {
  std::uint32_t componentType = 0;
  std::uint32_t componentSubType = 0;
  std::uint32_t componentManufacturer = 0;
  std::uint32_t componentFlags = 0;
  std::uint32_t componentFlagsMask = 0;
};
constexpr std::uint32_t kTypeOutput = core_audio::fourCC("auou");
constexpr std::uint32_t kSubTypeVoiceProcessingIO = core_audio::fourCC("vpio");
constexpr std::uint32_t kManufacturerApple = core_audio::fourCC("appl");

struct OpaqueComponent;
using Component = const OpaqueComponent*;
struct OpaqueUnit;
using AudioUnit = OpaqueUnit*;

constexpr std::uint32_t kScopeGlobal = 0;
constexpr std::uint32_t kScopeInput = 1;
constexpr std::uint32_t kScopeOutput = 2;

constexpr std::uint32_t kPropertyStreamFormat = 8;          // StreamDescription
constexpr std::uint32_t kPropertyEnableIO = 2003;           // uint32
constexpr std::uint32_t kPropertySetInputCallback = 2005;   // RenderCallback
constexpr std::uint32_t kPropertyOtherAudioDucking = 2108;  // DuckingConfiguration
constexpr std::uint32_t kDuckingLevelMin = 10;

struct DuckingConfiguration {
  bool enableAdvancedDucking = false;
  std::uint32_t duckingLevel = 0;
};
static_assert(sizeof(DuckingConfiguration) == 8);

struct TimeStamp {
  double sampleTime = 0;
};

using RenderProc = Status (*)(void* context, std::uint32_t* actionFlags, const TimeStamp* timeStamp,
                              std::uint32_t busNumber, std::uint32_t frames, core_audio::AudioBufferList* data);
struct RenderCallback {
  RenderProc proc = nullptr;
  void* context = nullptr;
};
static_assert(sizeof(RenderCallback) == 16);

Component findNextComponent(Component previous, const ComponentDescription& description);
Status instanceNew(Component component, AudioUnit* unit);
Status setProperty(AudioUnit unit, std::uint32_t property, std::uint32_t scope, std::uint32_t element, const void* data,
                   std::uint32_t size);
Status initialize(AudioUnit unit);
Status outputUnitStart(AudioUnit unit);
// Fills `data` (one mono float buffer of `frames` frames) with what the microphone heard.
Status render(AudioUnit unit, std::uint32_t* actionFlags, const TimeStamp* timeStamp, std::uint32_t bus,
              std::uint32_t frames, core_audio::AudioBufferList* data);
// No callback runs once this returns. Not to be called from the callback.
Status outputUnitStop(AudioUnit unit);
Status uninitialize(AudioUnit unit);
Status instanceDispose(AudioUnit unit);

}  // namespace platform::audio_unit
