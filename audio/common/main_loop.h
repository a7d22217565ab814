// The run loop of the long-running audio programs: it runs the tasks other threads post to it
// (the recogniser's callbacks, the end of a stop) one at a time, and the work that signals ask for
// (the loop of the stop requests, stop_requests.h). The signal handler only writes the signal's
// number into the loop's pipe (program::SignalRoute); the work runs on the loop's thread, outside
// signal context. Between tasks the loop's thread sleeps: nothing wakes it but a task or a signal.
#pragma once

#include <signal.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "shared/program/ending.h"

namespace audio {

// Starts a thread that takes none of the signals that other processes send to end a program
// (SIGINT, SIGTERM and the others of program::endingSignals() but the faults an instruction
// raises), so that their handler runs on the main thread, one at a time and in the order they
// came. Throws std::system_error when no thread can be made.
std::thread threadWithoutStopSignals(std::function<void()> body);

// pipe2(), or std::system_error.
void makePipe(int fds[2], int flags);

class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs `task` on the loop's thread, after the tasks posted before it. Any thread.
  void post(std::function<void()> task);

  // From now on each of `signals` (ending signals) that comes from outside the program is noted by
  // a handler and `onSignal` runs with its number on the loop's thread. Until then they keep what
  // they did before, and again once the loop goes.
  void handleSignals(const std::vector<int>& signals, std::function<void(int)> onSignal);

  // Serves tasks and signals, with no time-out, until quit() is served.
  void run();
  // Ends run() after the tasks posted before it. Any thread.
  void quit();

 private:
  void serve();

  int pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::function<void(int)> onSignal_;
  std::optional<program::SignalRoute> route_;
  bool quitting_ = false;  // on the loop's thread only
};

}  // namespace audio
