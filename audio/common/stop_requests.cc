#include "audio/common/stop_requests.h"

#include <cerrno>
#include <vector>

namespace audio {

StopRequests::StopRequests(std::initializer_list<int> stops, std::function<void(int, bool)> onRequest)
    : stops_(stops), onRequest_(std::move(onRequest)) {
  thread_ = program::threadWithoutEndingSignals([this] { loop_.run(); });
  try {
    signals_.emplace(stops_, [this](int signal) { loop_.post([this, signal] { serve(signal); }); });
    watch_.emplace([this](int error) { loop_.post([this, error] { serveReaderGone(error); }); });
  } catch (...) {
    signals_.reset();
    loop_.quit();
    thread_.join();
    throw;
  }
  program::whenStdoutLost([this] { request(); });
}

StopRequests::~StopRequests() {
  program::whenStdoutLost(nullptr);
  watch_.reset();
  // Before the loop's end is posted: what they posted is served.
  signals_.reset();
  loop_.quit();
  thread_.join();
}

void StopRequests::request() { signals_->request(); }

int StopRequests::waitForFirst() {
  std::unique_lock<std::mutex> lock(mutex_);
  served_.wait(lock, [this] { return first_.has_value(); });
  return *first_;
}

void StopRequests::serveReaderGone(int error) {
  // Only as the stop: once one has begun, the run ends as that one decides.
  if (claimed_) return;
  program::noteStdoutLost(error);
  serve(0);
}

void StopRequests::serve(int signal) {
  const bool first = !claimed_;
  claimed_ = true;
  if (first) program::stopBegun(stops_);
  onRequest_(signal, first);
  if (!first) return;
  // The flag before the wake-up: a waiter that looks after the wake-up finds it set.
  {
    std::lock_guard<std::mutex> guard(mutex_);
    first_ = signal;
  }
  served_.notify_all();
}

struct StopDeadline::State {
  std::mutex mutex;
  std::condition_variable armed;
  std::optional<std::chrono::milliseconds> grace;  // under mutex
  bool gone = false;                               // the deadline went unarmed
};

StopDeadline::StopDeadline() : state_(std::make_shared<State>()) {
  program::threadWithoutEndingSignals([state = state_] {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->armed.wait(lock, [&] { return state->grace || state->gone; });
    if (state->gone) return;
    const auto end = std::chrono::steady_clock::now() + *state->grace;
    state->armed.wait_until(lock, end, [&] { return std::chrono::steady_clock::now() >= end; });
    // Whatever holds the other threads up (a write nobody takes, the lock of standard output)
    // must not hold up the end: no exit handlers, no flush.
    program::endNow(program::stdoutWriteError() != 0 ? 74 : 0);
  }).detach();
}

StopDeadline::~StopDeadline() {
  std::lock_guard<std::mutex> guard(state_->mutex);
  if (state_->grace) return;
  state_->gone = true;
  state_->armed.notify_all();
}

void StopDeadline::arm(std::chrono::milliseconds grace) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  if (state_->grace || state_->gone) return;
  state_->grace = grace;
  state_->armed.notify_all();
}

}  // namespace audio
