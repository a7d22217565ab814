#include "audio/processAudioTap/audio_objects.h"

#include <memory>

#include "platform/utf8.h"

namespace audio::process_audio_tap {

namespace ca = platform::core_audio;

namespace {

ca::PropertyAddress address(std::uint32_t selector) {
  return ca::PropertyAddress{selector, ca::kScopeGlobal, ca::kElementMain};
}

// Reads a fixed-size value set beforehand to `initial`; none on a failing status.
template <typename T>
std::optional<T> readValue(std::uint32_t object, std::uint32_t selector, T initial, std::uint32_t qualifierSize = 0,
                           const void* qualifier = nullptr) {
  T value = initial;
  std::uint32_t size = sizeof(T);
  if (ca::getPropertyData(object, address(selector), qualifierSize, qualifier, &size, &value) != 0) return std::nullopt;
  return value;
}

// The two-step text read: size, then a string reference. The status of the call that failed, or 0.
ca::Status readText(std::uint32_t object, std::uint32_t selector, std::string& text) {
  std::uint32_t size = 0;
  if (ca::Status s = ca::getPropertyDataSize(object, address(selector), 0, nullptr, &size); s != 0) return s;
  ca::StringRef ref = ca::makeString("");
  ca::StringRef given = ref;
  const ca::Status s = ca::getPropertyData(object, address(selector), 0, nullptr, &size, &ref);
  // The reference is released on every path: the one read, and the empty one it replaced.
  if (ref != given) ca::releaseString(given);
  if (s == 0) text = ca::stringText(ref);
  ca::releaseString(ref);
  return s;
}

}  // namespace

AudioError::AudioError(std::int32_t status)
    : code_(status), description_("Error Domain=AudioError Code=" + std::to_string(status) + " \"(null)\"") {}

std::vector<AudioObjectID> AudioObjectID::readProcessList() {
  std::uint32_t size = 0;
  if (ca::Status s = ca::getPropertyDataSize(kSystem, address(ca::kProcessObjectList), 0, nullptr, &size); s != 0)
    throw AudioError(s);
  std::vector<std::uint32_t> ids(size / 4, kUnknown);
  std::uint32_t read = size;
  if (ca::Status s = ca::getPropertyData(kSystem, address(ca::kProcessObjectList), 0, nullptr, &read, ids.data());
      s != 0)
    throw AudioError(s);
  // Entries the platform left unfilled stay unknown; callers skip them.
  return std::vector<AudioObjectID>(ids.begin(), ids.end());
}

std::optional<AudioObjectID> AudioObjectID::translatePIDToObjectID(std::int32_t pid) {
  auto id = readValue<std::uint32_t>(kSystem, ca::kTranslatePIDToProcessObject, kUnknown, sizeof pid, &pid);
  if (!id || *id == kUnknown) return std::nullopt;
  return AudioObjectID(*id);
}

std::optional<std::int32_t> AudioObjectID::readPID() const { return readValue<std::int32_t>(id_, ca::kProcessPID, -1); }

std::optional<std::string> AudioObjectID::readBundleID() const {
  std::string text;
  if (readText(id_, ca::kProcessBundleID, text) != 0) return std::nullopt;
  return text;
}

bool AudioObjectID::readIsRunning() const { return readValue<std::uint32_t>(id_, ca::kProcessIsRunning, 0) == 1u; }

AudioObjectID AudioObjectID::readDefaultSystemOutputDevice() const {
  std::uint32_t device = kUnknown, size = sizeof device;
  if (ca::Status s = ca::getPropertyData(id_, address(ca::kDefaultSystemOutputDevice), 0, nullptr, &size, &device);
      s != 0)
    throw AudioError(s);
  return AudioObjectID(device);
}

std::string AudioObjectID::readDeviceUID() const {
  std::string text;
  if (ca::Status s = readText(id_, ca::kDeviceUID, text); s != 0) throw AudioError(s);
  return text;
}

platform::core_audio::StreamDescription AudioObjectID::readTapFormat() const {
  ca::StreamDescription format{};
  std::uint32_t size = sizeof format;
  if (ca::Status s = ca::getPropertyData(id_, address(ca::kTapFormat), 0, nullptr, &size, &format); s != 0)
    throw AudioError(s);
  return format;
}

std::optional<std::string> getProcessName(std::int32_t pid) {
  auto buffer = std::make_unique<char[]>(1024);
  if (ca::procName(pid, buffer.get(), 1024) <= 0) return std::nullopt;
  return platform::mendUtf8(buffer.get());
}

}  // namespace audio::process_audio_tap
