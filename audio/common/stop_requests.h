// The stop requests of a streaming program: SIGINT and SIGTERM (program::StopSignals), the
// requests of the program's own threads (a stop line), a result line that cannot be written and a
// reader of standard output that went away (a host that went away, a terminal that hung up). A
// thread of their own serves them in the order they were noted (signal_route.h says what that
// order is for signals sent at once), so that a stop is heard whatever the program's other threads
// are held up by (a standard output or error that nobody reads).
//
// The other signals that end a program are served by the route of the ending signals for the
// process's life (signal_route.h): each one sent from outside ends the program as it would have
// unhandled, once what the program registered to put back is back (ending.h). Once the stop has
// begun and the requests are gone, a stop signal is only noted until the exit: it never changes
// how the run ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/common/main_loop.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"
#include "shared/program/signal_route.h"

namespace audio {

// Once a stop has released the platform's objects, the output queued before it gets this long to
// be taken before the stop's own lines follow...
inline constexpr std::chrono::milliseconds kQueuedOutputWait{1000};
// ...and the process ends at the latest this long after the release, whatever its output does.
inline constexpr std::chrono::milliseconds kStopGrace{2000};

class StopRequests {
 public:
  // From now on each of `stops` is noted by a handler instead of taking its default action, and a
  // failed write to standard output is a request, as is its reader going away while nothing is
  // written (then the result is lost, with the error a write would get, if that request is the
  // first). Each request runs `onRequest` on the requests' thread, with the signal's number (0
  // for request() and lost output) and whether it is the first request of all. The threads and
  // pipes are made here (std::system_error when they cannot be), before the program changes
  // anything.
  StopRequests(std::initializer_list<int> stops, std::function<void(int signal, bool first)> onRequest);
  // The requests made before are served by then. The stops end the process again, or, once the
  // first request was served, are only noted until the exit.
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // A request of the program's own. Any thread.
  void request();
  // Waits, with no time-out, until `onRequest` has returned for the first request; its signal,
  // or 0.
  int waitForFirst();

 private:
  void serve(int signal);
  void serveReaderGone(int error);

  MainLoop loop_;
  std::vector<int> stops_;
  std::function<void(int, bool)> onRequest_;
  bool claimed_ = false;  // on the requests' thread only
  std::mutex mutex_;
  std::condition_variable served_;
  std::optional<int> first_;  // under mutex_, set before waiters are woken
  std::thread thread_;
  std::optional<program::StopSignals> signals_;
  std::optional<program::StdoutWatch> watch_;
};

// The end of a stop whose output a host that reads nothing may hold up for ever: once armed, it
// ends the process `grace` later unless it has ended by then, with the status it would end with
// (74 when standard output failed, else 0), once what is registered is back (program::endNow).
// Its thread is made with it, so that a stop needs no thread it might not get.
class StopDeadline {
 public:
  StopDeadline();
  // Unless armed, its thread ends.
  ~StopDeadline();
  StopDeadline(const StopDeadline&) = delete;
  StopDeadline& operator=(const StopDeadline&) = delete;

  // Once; later calls do nothing.
  void arm(std::chrono::milliseconds grace);

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with the thread, which outlives this once armed
};

}  // namespace audio
