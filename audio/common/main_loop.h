// The run loop of the long-running audio programs: it runs the tasks other threads post to it
// (the recogniser's callbacks, the end of a stop, the stop requests of stop_requests.h) one at a
// time. Between tasks the loop's thread sleeps: nothing wakes it but a task.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "shared/program/wake.h"

namespace audio {

class MainLoop {
 public:
  MainLoop() = default;
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs `task` on the loop's thread, after the tasks posted before it, however many wait. Any
  // thread.
  void post(std::function<void()> task);

  // Serves tasks, with no time-out, until quit() is served.
  void run();
  // Ends run() after the tasks posted before it; those posted after it wait for the next run().
  // Any thread.
  void quit();

 private:
  // Runs the tasks that wait, up to a quit; whether it met one.
  bool serveWaiting();

  program::Wake wake_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;  // under mutex_
  bool quitting_ = false;                    // on the loop's thread only
};

}  // namespace audio
