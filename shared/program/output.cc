#include "shared/program/output.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "shared/program/ending.h"
#include "shared/program/signal_route.h"

namespace program {

namespace {

// Read by whatever thread ends the program.
std::atomic<int> firstError = 0;

// Whether it is the first.
bool remember(int error) {
  int none = 0;
  return firstError.compare_exchange_strong(none, error != 0 ? error : EIO);
}

std::mutex& lostLock() {
  static std::mutex lock;
  return lock;
}

std::function<void()>& onLost() {
  static std::function<void()> f;
  return f;
}

}  // namespace

void writeStdout(std::string_view bytes) {
  // Whole, in as few writes as the reader lets through (one for a line), one writer at a time;
  // nothing of it waits in the standard library's buffer, which nothing else fills.
  static std::mutex oneAtATime;
  bool lost = false;
  {
    std::lock_guard<std::mutex> guard(oneAtATime);
    if (!writeAll(STDOUT_FILENO, bytes)) lost = remember(errno);
  }
  if (!lost) return;
  std::lock_guard<std::mutex> guard(lostLock());
  if (onLost()) onLost()();
}

int stdoutWriteError() { return firstError; }

void noteStdoutLost(int error) { remember(error); }

std::string lostResultLine(std::string_view program, int error) {
  return std::string(program) + ": the result could not be written to standard output: " + std::strerror(error);
}

void endAsALostLineWould(int error) {
  struct sigaction pipe {};
  ::sigaction(SIGPIPE, nullptr, &pipe);
  if (error == EPIPE && ((pipe.sa_flags & SA_SIGINFO) || pipe.sa_handler != SIG_IGN)) endBySignal(SIGPIPE);
  remember(error);
  endWithFailure(lostResultLine(programName(), stdoutWriteError()), kResultLost);
}

namespace {

// What a write to standard output fails with once its reader is gone, or 0 for what has none.
int errorOfAReaderGone() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0) return 0;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return EPIPE;
  if (::isatty(STDOUT_FILENO)) return EIO;
  return 0;
}

}  // namespace

StdoutWatch::StdoutWatch(std::function<void(int)> onGone) : onGone_(std::move(onGone)) {
  const int error = errorOfAReaderGone();
  if (error == 0) return;
  wake_.emplace();
  thread_ = threadWithoutEndingSignals([this, error] {
    // No event asked for: a pipe whose reader went away reports POLLERR, a socket whose peer
    // closed and a terminal that hung up POLLHUP, whatever is asked.
    pollfd fds[2] = {{STDOUT_FILENO, 0, 0}, {wake_->fd(), POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    if (fds[1].revents != 0 || !(fds[0].revents & (POLLERR | POLLHUP))) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (!gone_) onGone_(error);
  });
}

StdoutWatch::~StdoutWatch() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    gone_ = true;
  }
  wake_->notify();
  thread_.join();
}

void whenStdoutLost(std::function<void()> f) {
  std::lock_guard<std::mutex> guard(lostLock());
  onLost() = std::move(f);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor that does not block (the host's pipe or terminal, shared with a host that
      // set it so) is full for now: wait until it takes more, as a blocking one would.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) return false;
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace program
