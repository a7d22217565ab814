// The stop requests of a streaming program: SIGINT and SIGTERM, taken over by a handler that only
// notes them, and the requests of the program's own threads (a stop line), and a result line that
// cannot be written (a host that went away). A thread of their own serves them in the order they
// came, so that a stop is heard whatever the program's other threads are held up by (a standard
// output or error that nobody reads).
//
// The other signals that end a program (program::endingSignals()) are served there too: each one
// sent from outside ends the program as it would have unhandled, once what the program registered
// to put back is back (program::endBySignal, where the ends are described). One that the program
// inherited as ignored stays ignored.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "audio/common/main_loop.h"

namespace audio {

// Once a stop has released the platform's objects, the output queued before it gets this long to
// be taken before the stop's own lines follow...
inline constexpr std::chrono::milliseconds kQueuedOutputWait{1000};
// ...and the process ends at the latest this long after the release, whatever its output does.
inline constexpr std::chrono::milliseconds kStopGrace{2000};

class StopRequests {
 public:
  // From now on each of `stops` is noted by a handler instead of taking its default action, and a
  // failed write to standard output is a request. Each request runs `onRequest` on the requests'
  // thread, with the signal's number (0 for request() and lost output) and whether it is the first
  // request of all. The thread and the pipe are made here (std::system_error when they cannot be),
  // before the program changes anything.
  StopRequests(std::initializer_list<int> stops, std::function<void(int signal, bool first)> onRequest);
  // The signals do again what they did before.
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

  MainLoop loop_;
  std::function<void(int, bool)> onRequest_;
  bool claimed_ = false;  // on the requests' thread only
  std::mutex mutex_;
  std::condition_variable served_;
  std::optional<int> first_;  // under mutex_, set before waiters are woken
  std::thread thread_;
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
