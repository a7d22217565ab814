#include "audio/common/main_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace audio {

namespace {

constexpr unsigned char kTaskByte = 0;

}  // namespace

void makePipe(int fds[2], int flags) {
  if (::pipe2(fds, flags) != 0) throw std::system_error(errno, std::generic_category(), "could not make a pipe");
}

MainLoop::MainLoop() { makePipe(pipe_, O_CLOEXEC | O_NONBLOCK); }

MainLoop::~MainLoop() {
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

void MainLoop::serve() {
  pollfd p{pipe_[0], POLLIN, 0};
  if (::poll(&p, 1, -1) <= 0) return;
  unsigned char bytes[64];
  const ssize_t n = ::read(pipe_[0], bytes, sizeof bytes);
  for (ssize_t i = 0; i < n; ++i) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (tasks_.empty()) continue;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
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
