// micRelay: asks for the microphone, streams it as audio chunk lines until "stop" on standard
// input, SIGINT or SIGTERM, and then restores the default input device. A standard output whose
// reader went away counts as a stop request too, seen at the next line or without one, so that
// the device is restored then as well. A stop signal after the stop is only noted.
// The stop restores the device before it waits for any output, and the program ends at the latest
// kStopGrace after that, also when the host takes nothing from standard output or error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace audio::mic_relay {

inline constexpr std::string_view kAccessDeniedLine = R"({"type":"error","message":"Microphone access denied"})";

int run(const std::vector<std::string>& args);

}  // namespace audio::mic_relay
