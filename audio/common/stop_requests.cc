#include "audio/common/stop_requests.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "shared/program/ending.h"
#include "shared/program/output.h"

namespace audio {

namespace {

bool inheritedAsIgnored(int signal) {
  struct sigaction now {};
  return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

StopRequests::StopRequests(std::initializer_list<int> stops, std::function<void(int, bool)> onRequest)
    : onRequest_(std::move(onRequest)) {
  std::vector<int> taken(stops);
  for (int s : program::endingSignals())
    if (std::find(taken.begin(), taken.end(), s) == taken.end() && !inheritedAsIgnored(s)) taken.push_back(s);
  loop_.handleSignals(taken, [this, stops = std::vector<int>(stops)](int signal) {
    if (std::find(stops.begin(), stops.end(), signal) != stops.end()) return serve(signal);
    program::endBySignal(signal);
  });
  thread_ = threadWithoutStopSignals([this] { loop_.run(); });
  program::whenStdoutLost([this] { request(); });
}

StopRequests::~StopRequests() {
  program::whenStdoutLost(nullptr);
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

struct StopDeadline::State {
  std::mutex mutex;
  std::condition_variable armed;
  std::optional<std::chrono::milliseconds> grace;  // under mutex
  bool gone = false;                               // the deadline went unarmed
};

StopDeadline::StopDeadline() : state_(std::make_shared<State>()) {
  threadWithoutStopSignals([state = state_] {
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
