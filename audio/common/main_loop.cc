#include "audio/common/main_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace audio {

namespace {

// The pipe the signal handler writes to (one loop per process).
volatile sig_atomic_t signalPipe = -1;

void noteSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (signalPipe >= 0) [[maybe_unused]]
    ssize_t n = ::write(signalPipe, &byte, 1);
  errno = saved;
}

constexpr unsigned char kTaskByte = 0;

}  // namespace

std::thread threadWithoutStopSignals(std::function<void()> body) {
  // Blocked here and so in the new thread from its first instruction on; then again as it was.
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

MainLoop::MainLoop() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
}

MainLoop::~MainLoop() {
  if (signalPipe == pipe_[1]) signalPipe = -1;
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

void MainLoop::handleSignals(std::initializer_list<int> signals, std::function<void(int)> onSignal) {
  onSignal_ = std::move(onSignal);
  signalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = noteSignal;
  // While one is noted the others wait, so that they reach the loop in the order they came.
  sigemptyset(&action.sa_mask);
  for (int s : signals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : signals) ::sigaction(s, &action, nullptr);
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
