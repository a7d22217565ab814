// speech-transcribe's command driver: asks for the microphone and for speech recognition, then
// writes a line with the whole transcript so far whenever the recogniser revises it, until
// "stop" on standard input, which ends with a closing line carrying the latest transcript.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio::speech_transcribe {

inline constexpr std::string_view kMicrophoneDenied = "Microphone access denied";
inline constexpr std::string_view kSpeechNotAuthorized = "Speech recognition not authorized";

// One output line without its line feed: {"error":...,"transcript":...}, compact, the slash
// escaped; none when it cannot be encoded.
std::optional<std::string> outputLine(std::string_view error, std::string_view transcript);

class CLI {
 public:
  int run();
  void printJSON(std::string_view error, std::string_view transcript);
};

int run(const std::vector<std::string>& args);

}  // namespace audio::speech_transcribe
