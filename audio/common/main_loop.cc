#include "audio/common/main_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "shared/program/ending.h"

namespace audio {

namespace {

constexpr unsigned char kTaskByte = 0;

}  // namespace

std::thread threadWithoutStopSignals(std::function<void()> body) {
  // Blocked here and so in the new thread from its first instruction on; then again as it was,
  // also when no thread can be made.
  const sigset_t ending = program::endingSignalSet(/*withFaults=*/false);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), "could not start a thread");
  }
}

void makePipe(int fds[2], int flags) {
  if (::pipe2(fds, flags) != 0) throw std::system_error(errno, std::generic_category(), "could not make a pipe");
}

MainLoop::MainLoop() { makePipe(pipe_, O_CLOEXEC | O_NONBLOCK); }

MainLoop::~MainLoop() {
  // The signals go where they went before, now that nothing serves them.
  route_.reset();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void MainLoop::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    tasks_.push_back(std::move(task));
  }
  [[maybe_unused]] ssize_t n = ::write(pipe_[1], &kTaskByte, 1);
}

void MainLoop::handleSignals(const std::vector<int>& signals, std::function<void(int)> onSignal) {
  onSignal_ = std::move(onSignal);
  route_.emplace(signals, pipe_[1]);
}

void MainLoop::serve() {
  pollfd p{pipe_[0], POLLIN, 0};
  if (::poll(&p, 1, -1) <= 0) return;
  unsigned char bytes[64];
  const ssize_t n = ::read(pipe_[0], bytes, sizeof bytes);
  for (ssize_t i = 0; i < n; ++i) {
    if (bytes[i] == kTaskByte) {
      std::function<void()> task;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (tasks_.empty()) continue;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    } else if (onSignal_) {
      onSignal_(bytes[i]);
    }
    if (quitting_) {
      // What was read beyond the quit waits for the next run.
      if (i + 1 < n) [[maybe_unused]]
        ssize_t back = ::write(pipe_[1], bytes + i + 1, static_cast<std::size_t>(n - i - 1));
      return;
    }
  }
}

void MainLoop::run() {
  while (!quitting_) serve();
  quitting_ = false;
}

void MainLoop::quit() {
  post([this] { quitting_ = true; });
}

}  // namespace audio
