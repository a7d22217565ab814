// The standard-input watcher of the streamers that stop on a "stop" line: a thread of its own
// reads lines (the last one may lack its line feed) and calls `onStop` on the first stop line,
// then ends. Other lines are ignored, a long one without being kept (StopLineScanner); the end of
// input only ends the watcher. Destroying the watcher ends its thread even while it waits for
// input.
#pragma once

#include <functional>
#include <thread>

#include "shared/program/wake.h"

namespace audio {

class StdinWatcher {
 public:
  explicit StdinWatcher(std::function<void()> onStop, int fd = 0);
  ~StdinWatcher();
  StdinWatcher(const StdinWatcher&) = delete;
  StdinWatcher& operator=(const StdinWatcher&) = delete;

 private:
  void watch();

  std::function<void()> onStop_;
  int fd_;
  program::Wake wake_;
  std::thread thread_;
};

}  // namespace audio
