// captureConsentCheck: the state of the audio-capture permission as one JSON line, or with the
// command word `request` the user's answer to a request for it, through the privacy-consent
// framework loaded at run time. Its lines are fixed texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audio/consent-common/framework.h"

namespace audio::capture_consent_check {

inline constexpr std::string_view kFrameworkPath = "/System/Library/PrivateFrameworks/TCC.framework/Versions/A/TCC";

inline constexpr std::string_view kGrantedLine = "{\"audioCapturePermission\": \"granted\"}";
inline constexpr std::string_view kDeniedLine = "{\"audioCapturePermission\": \"denied\"}";
inline constexpr std::string_view kUnknownLine = "{\"audioCapturePermission\": \"unknown\"}";
inline constexpr std::string_view kPreflightMissingLine =
    "{\"audioCapturePermission\": \"unknown\", \"error\": \"Preflight SPI missing\"}";
inline constexpr std::string_view kRequestMissingLine =
    "{\"audioCapturePermission\": \"error\", \"message\": \"Request SPI missing\"}";

// Set once at start and kept until the program ends: the framework stays open.
struct ProgramState {
  void* apiHandle = nullptr;  // null when the framework did not load
  consent::TCCAccessPreflightFunction preflightSPI = nullptr;
  consent::TCCAccessRequestFunction requestSPI = nullptr;
  std::vector<std::string> args;
};

// Loads the framework (silently; a failure leaves both functions null) and looks both up.
ProgramState startUp(std::vector<std::string> args);

// The line for the permission's state now.
std::string_view captureConsentCheck(const ProgramState& state);

// Asks for the permission. The completion writes the answer's line and ends the run; until then
// this waits, without a time-out. Without the request function, writes that line and returns.
void requestAudioCapturePermission(const ProgramState& state);

// `request` as the first argument asks; anything else, or nothing, checks. Status 0 always.
int run(const std::vector<std::string>& args);

}  // namespace audio::capture_consent_check
