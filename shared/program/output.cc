#include "shared/program/output.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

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
