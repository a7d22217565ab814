#include "audio/micRelay/microphone_streamer.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "audio/common/chunk_line.h"
#include "audio/common/number_text.h"
#include "audio/common/standard_error.h"
#include "audio/common/stop_requests.h"
#include "platform/av_audio.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"
#include "shared/text/text.h"

namespace audio::mic_relay {

namespace ca = platform::core_audio;
namespace au = platform::audio_unit;
namespace av = platform::av;

namespace {

constexpr char kWarning[] = "\u26a0\ufe0f ";
constexpr char kCheck[] = "\u2705 ";

std::string unsignedText(std::uint32_t v) { return std::to_string(v); }
std::string statusText(ca::Status s) { return std::to_string(s); }

std::optional<ca::ObjectID> readDefaultInputDevice() {
  ca::ObjectID device = 0;
  std::uint32_t size = sizeof device;
  if (ca::getPropertyData(ca::kSystemObject, {ca::kDefaultInputDevice}, 0, nullptr, &size, &device) != 0 ||
      size != sizeof device)
    return std::nullopt;
  return device;
}

ca::Status writeDefaultInputDevice(ca::ObjectID device) {
  return ca::setPropertyData(ca::kSystemObject, {ca::kDefaultInputDevice}, 0, nullptr, sizeof device, &device);
}

std::optional<std::string> deviceName(ca::ObjectID device) {
  ca::StringRef ref = nullptr;
  std::uint32_t size = sizeof ref;
  if (ca::getPropertyData(device, {ca::kObjectName}, 0, nullptr, &size, &ref) != 0 || !ref) return std::nullopt;
  std::string name = ca::stringText(ref);
  ca::releaseString(ref);
  return name;
}

}  // namespace

StreamerOutput standardOutputs() {
  return {[](std::string_view line) { writeErrorLine(line); },
          [](std::string_view line) { program::writeStdout(std::string(line) + "\n"); },
          [](std::span<const std::int16_t> chunk, double rate) { writeAudioChunkLine(chunk, rate); }};
}

std::string errorLine(std::string_view message) {
  std::string out = "{\"type\":\"error\",\"message\":\"";
  json::appendEscaped(out, message, json::Slash::plain);
  return out + "\"}";
}

std::int16_t sampleFromFloat(float value) {
  const float clamped = std::isnan(value) ? 1.0f : std::max(-1.0f, std::min(1.0f, value));
  return static_cast<std::int16_t>(std::trunc(clamped * 32767.0f));
}

MicrophoneStreamer::MicrophoneStreamer(StreamerOutput out, StreamerRules rules)
    : out_(std::move(out)),
      rules_(rules),
      chunker_(ChunkerOutput{out_.chunk, out_.diagnostic}),
      sampleQueue_(
          [this](std::vector<std::int16_t>&& samples) {
            chunker_.add(std::move(samples), targetSampleRate_, samplesPerChunk_);
          },
          backlogBound(targetSampleRate_, samplesPerChunk_),
          [this](std::size_t lost) { out_.diagnostic(droppedAudioLine(lost, targetSampleRate_)); },
          [this] { return chunker_.needed(samplesPerChunk_); }) {}

void MicrophoneStreamer::setRate(double rate) {
  // Before a capture path starts: the sample queue's thread reads these only for samples that
  // the path hands over.
  targetSampleRate_ = rate;
  samplesPerChunk_ = samplesPerChunkFor(rate);
  sampleQueue_.setBound(backlogBound(rate, samplesPerChunk_));
}

void MicrophoneStreamer::postErrorLine(std::string line) {
  sampleQueue_.post([this, line = std::move(line)] { out_.errorLine(line); });
}

MicrophoneStreamer::~MicrophoneStreamer() {
  // Dropping the streamer neither stops a unit nor restores the device; the capture threads must
  // be gone before the queue and chunker go, though.
  isStreaming_ = false;
  if (au::AudioUnit unit = voiceProcessingUnit_.exchange(nullptr)) {
    au::outputUnitStop(unit);
    au::uninitialize(unit);
    au::instanceDispose(unit);
  }
  if (fallbackEngine_) fallbackEngine_->stop();
  sampleQueue_.shutdown();
}

void MicrophoneStreamer::start() {
  out_.diagnostic("Attempting to use built-in microphone to avoid Bluetooth SCO mode...");
  const auto original = deviceBack_.change([this] {
    originalInputDevice_ = readDefaultInputDevice();
    return originalInputDevice_;
  });
  if (original) out_.diagnostic("Saved original input device ID: " + unsignedText(*original));
  if (const auto builtIn = getBuiltInMicrophoneDeviceID()) {
    const ca::Status status = deviceBack_.change([&] {
      const ca::Status written = writeDefaultInputDevice(*builtIn);
      switched_ = written == 0;
      return written;
    });
    if (status == 0) {
      out_.diagnostic(std::string(kCheck) +
                      "Successfully switched to built-in microphone (ID: " + unsignedText(*builtIn) + ")");
      out_.diagnostic(std::string(kCheck) + "Bluetooth should now stay in A2DP high-quality mode!");
    } else {
      out_.diagnostic(std::string(kWarning) +
                      "Warning: Could not switch to built-in microphone (error: " + statusText(status) + ")");
      out_.diagnostic(std::string(kWarning) + "Meeting audio may be muffled if using Bluetooth headphones");
    }
  } else {
    out_.diagnostic(std::string(kWarning) + "Warning: Could not find built-in microphone");
    out_.diagnostic(std::string(kWarning) + "Meeting audio may be muffled if using Bluetooth headphones");
  }
  if (!rules_.useVoiceProcessingIO) {
    startAVAudioEngineFallback();
    return;
  }
  if (const auto error = setupVoiceProcessingIO()) {
    out_.diagnostic(std::string(kWarning) + "VoiceProcessingIO init failed (" + error->text +
                    "). Falling back to AVAudioEngine.");
    startAVAudioEngineFallback();
  }
}

std::optional<ca::ObjectID> MicrophoneStreamer::getBuiltInMicrophoneDeviceID() {
  std::uint32_t size = 0;
  if (ca::getPropertyDataSize(ca::kSystemObject, {ca::kDevices}, 0, nullptr, &size) != 0) return std::nullopt;
  std::vector<ca::ObjectID> devices(size / sizeof(ca::ObjectID));
  if (ca::getPropertyData(ca::kSystemObject, {ca::kDevices}, 0, nullptr, &size, devices.data()) != 0)
    return std::nullopt;
  devices.resize(std::min<std::size_t>(devices.size(), size / sizeof(ca::ObjectID)));
  for (const ca::ObjectID device : devices) {
    const std::optional<std::string> name = deviceName(device);
    if (!name) continue;
    out_.diagnostic("Found audio device: " + *name);
    const std::string lower = text::lowercased(*name);
    const bool builtIn = text::containsCanonical(lower, "built-in") || text::containsCanonical(lower, "internal") ||
                         text::containsCanonical(lower, "macbook");
    const bool microphone = text::containsCanonical(lower, "microphone") || text::containsCanonical(lower, "mic");
    if (builtIn && microphone) {
      out_.diagnostic(std::string(kCheck) + "Selected built-in microphone: " + *name);
      return device;
    }
  }
  return std::nullopt;
}

double MicrophoneStreamer::getDefaultInputSampleRate() {
  const auto device = readDefaultInputDevice();
  if (!device) return 48000.0;
  double rate = 0;
  std::uint32_t size = sizeof rate;
  if (ca::getPropertyData(*device, {ca::kNominalSampleRate}, 0, nullptr, &size, &rate) != 0 || size != sizeof rate)
    return 48000.0;
  return rate;
}

std::optional<SetupError> MicrophoneStreamer::setupVoiceProcessingIO() {
  au::ComponentDescription description;
  description.componentType = au::kTypeOutput;
  description.componentSubType = au::kSubTypeVoiceProcessingIO;
  description.componentManufacturer = au::kManufacturerApple;
  const au::Component component = au::findNextComponent(nullptr, description);
  if (!component) return SetupError{-1, "VoiceProcessingIO component not found"};
  au::AudioUnit unit = nullptr;
  if (au::instanceNew(component, &unit) != 0 || !unit)
    return SetupError{-2, "Failed to create VoiceProcessingIO instance"};
  const auto fail = [&unit](int code, const char* text, bool initialized = false) {
    if (initialized) au::uninitialize(unit);
    au::instanceDispose(unit);
    return SetupError{code, text};
  };

  const std::uint32_t one = 1;
  if (au::setProperty(unit, au::kPropertyEnableIO, au::kScopeInput, 1, &one, sizeof one) != 0)
    return fail(-3, "Failed to enable input bus 1");
  if (au::setProperty(unit, au::kPropertyEnableIO, au::kScopeOutput, 0, &one, sizeof one) != 0)
    return fail(-4, "Failed to enable output bus 0");

  if (rules_.duckingConfigurable) {
    const au::DuckingConfiguration ducking{false, au::kDuckingLevelMin};
    const au::Status status =
        au::setProperty(unit, au::kPropertyOtherAudioDucking, au::kScopeGlobal, 0, &ducking, sizeof ducking);
    if (status == 0) {
      out_.diagnostic("VoiceProcessingIO ducking configured: advanced=false, level=min");
    } else {
      out_.diagnostic(std::string(kWarning) +
                      "Failed to set VoiceProcessingIO ducking config (status: " + statusText(status) + ")");
    }
  }

  // After start() has switched the default input device.
  setRate(getDefaultInputSampleRate());

  ca::StreamDescription format;
  format.sampleRate = targetSampleRate_;
  format.formatID = ca::kFormatLinearPCM;
  format.formatFlags = ca::kFormatFlagIsFloat | ca::kFormatFlagIsPacked;
  format.bytesPerPacket = 4;
  format.framesPerPacket = 1;
  format.bytesPerFrame = 4;
  format.channelsPerFrame = 1;
  format.bitsPerChannel = 32;
  if (au::setProperty(unit, au::kPropertyStreamFormat, au::kScopeOutput, 1, &format, sizeof format) != 0)
    return fail(-5, "Failed to set bus 1 output format");
  if (au::setProperty(unit, au::kPropertyStreamFormat, au::kScopeInput, 0, &format, sizeof format) != 0)
    return fail(-6, "Failed to set bus 0 input format");

  const au::RenderCallback callback{vpInputCallback, this};
  if (au::setProperty(unit, au::kPropertySetInputCallback, au::kScopeGlobal, 1, &callback, sizeof callback) != 0)
    return fail(-7, "Failed to set input callback on bus 1");

  if (au::initialize(unit) != 0) return fail(-8, "AudioUnitInitialize failed");
  // Streaming from the unit's first cycle on, so that the start of the audio is not lost; a unit
  // that does not start calls nothing.
  voiceProcessingUnit_ = unit;
  isStreaming_ = true;
  if (au::outputUnitStart(unit) != 0) {
    isStreaming_ = false;
    voiceProcessingUnit_ = nullptr;
    return fail(-9, "AudioOutputUnitStart failed", /*initialized=*/true);
  }
  out_.diagnostic("VoiceProcessingIO streaming started at " + rateText(targetSampleRate_) + "Hz, mono");
  return std::nullopt;
}

au::Status MicrophoneStreamer::handleVoiceProcessingInput(std::uint32_t* ioActionFlags,
                                                          const au::TimeStamp* inTimeStamp,
                                                          std::uint32_t inNumberFrames) {
  const au::AudioUnit unit = voiceProcessingUnit_;
  if (!isStreaming_ || !unit || !inTimeStamp || inNumberFrames == 0) return 0;
  std::vector<float> buffer(inNumberFrames, 0.0f);
  ca::AudioBufferList list;
  list.buffers.push_back(ca::AudioBuffer{1, static_cast<std::uint32_t>(inNumberFrames * sizeof(float)), buffer.data()});
  const au::Status status = au::render(unit, ioActionFlags, inTimeStamp, 1, inNumberFrames, &list);
  if (status != 0) {
    out_.diagnostic("VoiceProcessingIO render error: " + statusText(status));
    return status;
  }
  std::vector<std::int16_t> samples(inNumberFrames);
  for (std::uint32_t i = 0; i < inNumberFrames; ++i) samples[i] = sampleFromFloat(buffer[i]);
  processCapturedSamples(std::move(samples));
  return 0;
}

au::Status vpInputCallback(void* context, std::uint32_t* ioActionFlags, const au::TimeStamp* inTimeStamp, std::uint32_t,
                           std::uint32_t inNumberFrames, ca::AudioBufferList*) {
  return static_cast<MicrophoneStreamer*>(context)->handleVoiceProcessingInput(ioActionFlags, inTimeStamp,
                                                                               inNumberFrames);
}

void MicrophoneStreamer::processCapturedSamples(std::vector<std::int16_t> samples) {
  if (samples.empty()) return;
  sampleQueue_.submit(std::move(samples));
}

void MicrophoneStreamer::stopCapture() {
  isStreaming_ = false;
  if (au::AudioUnit unit = voiceProcessingUnit_.exchange(nullptr)) {
    au::outputUnitStop(unit);
    au::uninitialize(unit);
    au::instanceDispose(unit);
  }
  if (fallbackEngine_) {
    fallbackEngine_->stop();
    fallbackEngine_->inputNode().removeTap(0);
    fallbackEngine_.reset();
  }
  deviceBack_.change([this] { restoreDevice(); });
}

void MicrophoneStreamer::restoreDevice() {
  if (!originalInputDevice_) return;
  restoredDevice_ = *originalInputDevice_;
  restoreStatus_ = writeDefaultInputDevice(*originalInputDevice_);
  originalInputDevice_.reset();
}

void MicrophoneStreamer::stop() {
  stopCapture();
  // What was handed over before the capture stopped is cut and written first, unless standard
  // output holds it up; the samples of an unfinished chunk go.
  sampleQueue_.sync([this] { chunker_.reset(); }, std::chrono::steady_clock::now() + kQueuedOutputWait);
  if (const std::optional<ca::Status> status = std::exchange(restoreStatus_, std::nullopt)) {
    if (*status == 0) {
      out_.diagnostic("Restored original input device (ID: " + unsignedText(restoredDevice_) + ")");
    } else {
      out_.diagnostic("Warning: Could not restore original input device (error: " + statusText(*status) + ")");
    }
  }
  out_.diagnostic("Microphone streaming stopped");
}

}  // namespace audio::mic_relay
