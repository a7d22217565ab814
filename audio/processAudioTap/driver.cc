#include "audio/processAudioTap/driver.h"

#include <signal.h>

#include <charconv>

#include "audio/common/main_loop.h"
#include "audio/common/standard_error.h"
#include "audio/processAudioTap/process_listing.h"
#include "audio/processAudioTap/recording_state.h"
#include "audio/processAudioTap/streaming.h"
#include "audio/processAudioTap/transcription.h"
#include "shared/program/output.h"

namespace audio::process_audio_tap {

std::optional<std::int32_t> parsePID(std::string_view text) {
  const bool plus = !text.empty() && text[0] == '+';
  if (plus) text.remove_prefix(1);
  // After a plus sign only digits may follow; from_chars takes a minus sign itself.
  if (text.empty() || (plus && (text[0] < '0' || text[0] > '9'))) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int run(const std::vector<std::string>& args) {
  RecordingState recordingState;
  const std::string program = args.empty() ? "processAudioTap" : args[0];
  if (args.size() < 2) {
    program::writeStdout("Usage:\n  " + program + " list <browserPID>       - List all processes for browser\n  " +
                         program +
                         " transcribe <pid>        - Transcribe audio from specific process (Apple Speech)\n  " +
                         program + " stream-audio <pid>      - Stream raw audio as base64 chunks (for Deepgram)\n");
    return 1;
  }
  const std::string& command = args[1];
  std::int32_t pid = 0;
  bool goodPID = false;
  if (args.size() > 2) {
    if (const std::optional<std::int32_t> parsed = parsePID(args[2])) {
      pid = *parsed;
      goodPID = true;
    }
  }
  if (command == "list") {
    if (!goodPID) {
      writeErrorLine("Usage: " + program + " list <browserPID>");
      return 1;
    }
    if (std::optional<std::string> text = processListJSON(getBrowserProcesses(pid))) program::writeStdout(*text + "\n");
    return 0;
  }
  if (command == "transcribe" || command == "stream-audio") {
    if (!goodPID) {
      writeErrorLine("Usage: " + program + " " + command + " <pid>");
      return 1;
    }
    // A host that goes away must not end the program before the tap is down: a result line that
    // cannot be written is a stop request instead, and diagnostics nobody reads are dropped.
    ::signal(SIGPIPE, SIG_IGN);
    MainLoop loop;
    const int status = command == "transcribe" ? startTranscription(pid, recordingState, loop)
                                               : startAudioStreaming(pid, recordingState, loop);
    flushErrors();
    return status;
  }
  writeErrorLine("Unknown command: " + command);
  writeErrorLine("Use 'list' or 'transcribe'");
  return 1;
}

}  // namespace audio::process_audio_tap
