#include "probes/meeting-watch/monitor.h"

#include "platform/clock.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/events/event_line.h"
#include "shared/program/output.h"

namespace probes::meeting_watch {

json::Value eventData(const MeetState& state) {
  if (!state.meetingActive)
    return json::Value::object({{"meetingActive", false}, {"pid", nullptr}, {"browser", ""}, {"platform", ""}});
  return json::Value::object({{"meetingActive", true},
                              {"pid", static_cast<int>(state.pid)},
                              {"browser", state.browser},
                              {"platform", state.platform}});
}

void MeetingMonitor::monitorMeetings() {
  DetectionResult result;
  {
    // Each poll sees the desktop as it is now.
    accessibility::ReadSnapshot snapshot;
    result = checkAllBrowsersForMeeting();
  }
  MeetState state{result.found, result.pid, std::move(result.browser), std::move(result.platform)};
  if (lastEmittedMeetState_ && *lastEmittedMeetState_ == state) return;
  lastEmittedMeetState_ = state;
  events::emitEvent("meetingStateChanged", eventData(state));
}

std::chrono::nanoseconds nextFiring(std::chrono::nanoseconds start, std::chrono::nanoseconds interval,
                                    std::chrono::nanoseconds now) {
  if (now < start) return start + interval;
  return start + ((now - start) / interval + 1) * interval;
}

void startMonitoring() {
  // A host that goes away (or a terminal that hangs up) ends the program as its next line would,
  // however long that line takes to come; between its looks the program stays idle.
  const program::StdoutWatch hostGone([](int error) { program::endAsALostLineWould(error); });
  MeetingMonitor monitor;
  const auto start = platform::clock::uptime();
  auto next = start + kPollInterval;
  monitor.monitorMeetings();
  // Lines nobody can take would be lost for ever: the host is gone or the output is full.
  while (program::stdoutWriteError() == 0) {
    const auto now = platform::clock::uptime();
    if (now < next) {
      // Between polls the process sleeps; a signal that cuts the wait short ends it by default.
      platform::clock::sleepFor(next - now);
      continue;
    }
    monitor.monitorMeetings();
    // The firing after the one that began now. A poll that runs past it makes it fire once, late,
    // at once; the firings after that keep to the timer's times.
    next = nextFiring(start, kPollInterval, now);
  }
}

int run(const std::vector<std::string>&) {
  startMonitoring();
  return 0;  // runMain reports the output that failed
}

}  // namespace probes::meeting_watch
