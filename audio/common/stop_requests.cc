#include "audio/common/stop_requests.h"

#include <unistd.h>

#include "shared/program/output.h"

namespace audio {

StopRequests::StopRequests(std::initializer_list<int> signals, std::function<void(int, bool)> onRequest)
    : onRequest_(std::move(onRequest)) {
  loop_.handleSignals(signals, [this](int signal) { serve(signal); });
  thread_ = threadWithoutStopSignals([this] { loop_.run(); });
}

StopRequests::~StopRequests() {
  loop_.quit();
  thread_.join();
}

void StopRequests::request() {
  loop_.post([this] { serve(0); });
}

int StopRequests::waitForFirst() {
  std::unique_lock<std::mutex> lock(mutex_);
  served_.wait(lock, [this] { return first_.has_value(); });
  return *first_;
}

void StopRequests::serve(int signal) {
  const bool first = !claimed_;
  claimed_ = true;
  onRequest_(signal, first);
  if (!first) return;
  // The flag before the wake-up: a waiter that looks after the wake-up finds it set.
  {
    std::lock_guard<std::mutex> guard(mutex_);
    first_ = signal;
  }
  served_.notify_all();
}

void endProcessWithin(std::chrono::milliseconds grace) {
  threadWithoutStopSignals([grace] {
    std::this_thread::sleep_for(grace);
    // Whatever holds the other threads up (a write nobody takes, the lock of standard output)
    // must not hold up the end: no exit handlers, no flush.
    ::_exit(program::stdoutWriteError() != 0 ? 74 : 0);
  }).detach();
}

}  // namespace audio
