#include "shared/program/wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace program {

Wake::Wake() {
  // Neither end blocks: a waker never waits, and consume() takes what is there.
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "could not make a pipe");
}

Wake::~Wake() {
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void Wake::notify() noexcept {
  if (pending_.exchange(true)) return;
  const int saved = errno;
  const unsigned char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(fds_[1], &byte, 1);
  errno = saved;
}

void Wake::consume() noexcept {
  // The bytes first, then the flag: a notify() that finds the flag still set comes before the
  // look that follows this, and one that finds it clear writes a byte that wakes the waiter again.
  // The other order could take a byte whose flag then stays set, and later wakes would be lost.
  unsigned char bytes[16];
  while (::read(fds_[0], bytes, sizeof bytes) > 0) {
  }
  pending_ = false;
}

void Wake::wait() noexcept {
  pollfd p{fds_[0], POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  consume();
}

}  // namespace program
