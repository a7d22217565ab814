// The privacy-consent framework as the two audio-capture consent programs use it: a library opened
// by its system path with the dynamic loader (immediate binding), whose two functions are looked
// up by name. Each program has its own path and decides itself when to look up and close.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/privacy_consent.h"

namespace audio::consent {

// The service whose consent the programs ask about: capturing other applications' audio.
inline constexpr std::string_view kAudioCaptureService = "kTCCServiceAudioCapture";
// The preflight value that means granted.
inline constexpr std::int32_t kTCCAccessGranted = 0;

inline constexpr const char* kPreflightName = "TCCAccessPreflight";
inline constexpr const char* kRequestName = "TCCAccessRequest";

// TCCAccessPreflight(service, options): the stored answer, asking nobody.
using TCCAccessPreflightFunction = std::int32_t (*)(platform::cf::StringRef service,
                                                    platform::cf::DictionaryRef options);
// TCCAccessRequest(service, options, completion): asks; the completion gets the answer once, on
// a thread of the framework's own.
using TCCAccessRequestFunction = void (*)(platform::cf::StringRef service, platform::cf::DictionaryRef options,
                                          const platform::cf::BooleanBlock* completion);

struct OpenedFramework {
  void* handle = nullptr;  // null when the framework did not load
  std::string error;       // then the loader's error text ("" when it gave none)
};

// Opens the framework the system installs at `systemPath`, binding its symbols at once.
OpenedFramework openFramework(std::string_view systemPath);
void closeFramework(void* handle);

// The framework's functions by name; null when the handle is null or the name is not found.
TCCAccessPreflightFunction findPreflight(void* handle);
TCCAccessRequestFunction findRequest(void* handle);

}  // namespace audio::consent
