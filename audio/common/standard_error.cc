#include "audio/common/standard_error.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "shared/program/signal_route.h"
#include "shared/program/output.h"

namespace audio {

struct BackgroundWriter::State {
  int fd;
  std::size_t bound;
  std::mutex mutex;
  std::condition_variable work, written;
  std::deque<std::string> texts;
  std::size_t waiting = 0;  // bytes in texts
  bool writing = false;     // a text taken from texts is being written
  bool closing = false;
};

BackgroundWriter::BackgroundWriter(int fd, std::size_t bound) : state_(std::make_shared<State>()) {
  state_->fd = fd;
  state_->bound = bound;
  program::threadWithoutEndingSignals([state = state_] {
    for (;;) {
      std::string text;
      {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->work.wait(lock, [&] { return state->closing || !state->texts.empty(); });
        if (state->closing) return;
        text = std::move(state->texts.front());
        state->texts.pop_front();
        state->waiting -= text.size();
        state->writing = true;
      }
      // A text that cannot be written is lost, as a direct write would lose it.
      program::writeAll(state->fd, text);
      std::lock_guard<std::mutex> guard(state->mutex);
      state->writing = false;
      if (state->texts.empty()) state->written.notify_all();
    }
  }).detach();
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->closing = true;
    state_->texts.clear();
  }
  state_->work.notify_all();
  state_->written.notify_all();
}

void BackgroundWriter::write(std::string text) {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    if (state_->waiting + text.size() > state_->bound) return;
    state_->waiting += text.size();
    state_->texts.push_back(std::move(text));
  }
  state_->work.notify_one();
}

bool BackgroundWriter::flush(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  const auto done = [this] { return state_->closing || (state_->texts.empty() && !state_->writing); };
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    state_->written.wait(lock, done);
    return true;
  }
  return state_->written.wait_until(lock, deadline, done);
}

namespace {

// Far more than a stop's lines and a few minutes of level lines.
constexpr std::size_t kBackgroundBound = 1 << 20;

// Never destroyed: threads may write diagnostics while the process ends.
std::atomic<BackgroundWriter*> background{nullptr};

}  // namespace

void writeError(std::string_view text) {
  if (BackgroundWriter* writer = background.load()) {
    writer->write(std::string(text));
    return;
  }
  program::writeAll(STDERR_FILENO, text);
}

void writeErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  writeError(line);
}

namespace {

BackgroundWriter* backgroundWriter() {
  static BackgroundWriter* const writer = new BackgroundWriter(STDERR_FILENO, kBackgroundBound);
  return writer;
}

}  // namespace

void prepareErrorsInBackground() { backgroundWriter(); }

void writeErrorsInBackground() { background = backgroundWriter(); }

bool flushErrors(std::chrono::steady_clock::time_point deadline) {
  BackgroundWriter* writer = background.load();
  return !writer || writer->flush(deadline);
}

}  // namespace audio
