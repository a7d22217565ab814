// The run loop of the long-running audio programs: it runs the tasks other threads post to it
// (the recogniser's callbacks, the end of a stop, the stop requests of stop_requests.h) one at a
// time. Between tasks the loop's thread sleeps: nothing wakes it but a task.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace audio {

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

  // Serves tasks, with no time-out, until quit() is served.
  void run();
  // Ends run() after the tasks posted before it. Any thread.
  void quit();

 private:
  void serve();

  int pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;  // on the loop's thread only
};

}  // namespace audio
