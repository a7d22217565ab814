// speechConsentCheck: asks for microphone access, then for speech-recognition authorization (the
// user is asked while a permission is undecided, otherwise the answer comes at once), and prints
// both answers as one compact JSON line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace audio::speech_consent_check {

// What is written when the answers cannot be encoded.
inline constexpr std::string_view kFallbackLine = "{\"microphone\":false,\"speech\":false}";

// Asks for both permissions, one after the other, and writes the line.
void checkPermissions();

// Arguments are ignored; status 0 always.
int run(const std::vector<std::string>& args);

}  // namespace audio::speech_consent_check
