// meeting-watch: runs the meeting detection at start and then every two seconds, and writes a
// "meetingStateChanged" event line after the first detection and whenever the result changes.
// It runs until a signal ends it, or until a line cannot be written (see run).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "probes/meeting-watch/meeting_detection.h"
#include "shared/json/value.h"

namespace probes::meeting_watch {

inline constexpr std::chrono::nanoseconds kPollInterval = std::chrono::seconds(2);

struct MeetState {
  bool meetingActive = false;
  std::int32_t pid = 0;
  std::string browser;
  std::string platform;

  bool operator==(const MeetState&) const = default;
};

// The data of the event: pid null, browser and platform empty when no meeting is seen.
json::Value eventData(const MeetState& state);

// The one stateful piece: what was reported last.
class MeetingMonitor {
 public:
  // One poll: a detection (on a fresh view of the desktop), and a line when its result differs
  // from the last one reported, or when nothing was reported yet. The state is stored before the
  // line is written, so a line the writer drops is not written again.
  void monitorMeetings();

  const std::optional<MeetState>& lastEmittedMeetState() const { return lastEmittedMeetState_; }

 private:
  std::optional<MeetState> lastEmittedMeetState_;
};

// A repeating timer fires at start + k * interval (k >= 1): the first of those times after `now`.
std::chrono::nanoseconds nextFiring(std::chrono::nanoseconds start, std::chrono::nanoseconds interval,
                                    std::chrono::nanoseconds now);

// Polls once straight away, then on the timer, in the desktop's time; returns only when a line
// could not be written to standard output (standard output's reader gone ends the program).
void startMonitoring();

// The program: arguments are ignored. A line that cannot be written (standard output closed or
// full) ends it with status 74 and one line on standard error, through runMain; a pipe whose
// reader is gone ends it by SIGPIPE, at once, not at its next line.
int run(const std::vector<std::string>& args);

}  // namespace probes::meeting_watch
