// audio-capture-consent: checks, or asks the user for, the permission to capture other
// applications' audio, through the privacy-consent framework loaded at run time. It reports as a
// few event lines: progress ("log"), problems ("error") and last the answer ("permissionResult").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace audio::audio_capture_consent {

inline constexpr std::string_view kFrameworkPath = "/System/Library/PrivateFrameworks/TCC.framework/TCC";

// "granted" (0), "denied" (1) or "undetermined" (any other value).
std::string_view preflightText(std::int32_t value);
// The "log" message after a preflight.
std::string preflightMessage(std::int32_t value);
std::string unknownCommandMessage(std::string_view command);

// The framework's handle, or null; writes the "log" line of a load or the "error" line of a failure.
void* loadTCCFramework();
// The preflight value of the audio-capture service, or -1 when the framework lacks the function;
// writes the "log" or "error" line.
std::int32_t captureConsentCheck(void* framework);
// Asks for the permission and waits for the answer; writes its lines, the "permissionResult" last.
void requestAudioCapturePermission(void* framework);

// The command is the first argument ("auto" without one): "check", "request" or "auto". Status 0
// when the run reaches its end, 1 when the framework does not load or the command is unknown.
int run(const std::vector<std::string>& args);

}  // namespace audio::audio_capture_consent
