// micRelay: asks for the microphone, streams it as audio chunk lines until "stop" on standard
// input, SIGINT or SIGTERM, and then restores the default input device. A standard output whose
// reader went away counts as a stop request too, so that the device is restored then as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace audio::mic {

inline constexpr std::string_view kAccessDeniedLine = R"({"type":"error","message":"Microphone access denied"})";
// How long the main thread waits at a time before it looks whether the stop has run.
inline constexpr double kStopPollSeconds = 0.02;

int run(const std::vector<std::string>& args);

}  // namespace audio::mic
