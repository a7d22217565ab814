// The readers through which processAudioTap asks the platform audio system and the process table
// about other programs' audio: the process list, pid translation, a process object's pid, bundle
// identifier and running state, the default system output device and a device's UID, a tap's
// stream format, and a process's short name. Each asks the platform once (or twice: size, then
// data) and answers a value, none, or throws AudioError, as each says.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/core_audio.h"

namespace audio::process_audio_tap {

// A failed platform call: domain "AudioError", the call's status as the code.
class AudioError : public std::exception {
 public:
  explicit AudioError(std::int32_t status);
  std::int32_t code() const { return code_; }
  // Names the domain and the code.
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::int32_t code_;
  std::string description_;
};

class AudioObjectID {
 public:
  static constexpr std::uint32_t kSystem = 1;
  static constexpr std::uint32_t kUnknown = 0;

  constexpr AudioObjectID(std::uint32_t id = kUnknown) : id_(id) {}
  constexpr std::uint32_t value() const { return id_; }
  constexpr bool isValid() const { return id_ != kUnknown; }
  friend constexpr bool operator==(AudioObjectID a, AudioObjectID b) { return a.id_ == b.id_; }

  // Of the system object. Throws AudioError.
  static std::vector<AudioObjectID> readProcessList();
  // The process object of `pid`; none for a pid that is no audio client or a failing read.
  static std::optional<AudioObjectID> translatePIDToObjectID(std::int32_t pid);

  std::optional<std::int32_t> readPID() const;
  // An empty text is a result.
  std::optional<std::string> readBundleID() const;
  // True only when the read succeeds with exactly 1.
  bool readIsRunning() const;
  // The device as read (0 passed on unchecked). Throws AudioError.
  AudioObjectID readDefaultSystemOutputDevice() const;
  // Throws AudioError.
  std::string readDeviceUID() const;
  // Throws AudioError.
  platform::core_audio::StreamDescription readTapFormat() const;

 private:
  std::uint32_t id_;
};

inline constexpr AudioObjectID kSystemObject{AudioObjectID::kSystem};

// The process's short name from the process table, ill-formed UTF-8 mended; none when there is
// no such process.
std::optional<std::string> getProcessName(std::int32_t pid);

}  // namespace audio::process_audio_tap
