#include "audio/common/stdin_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "audio/common/stop_line.h"

namespace audio {

StdinWatcher::StdinWatcher(std::function<void()> onStop, int fd) : onStop_(std::move(onStop)), fd_(fd) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this] { watch(); });
}

StdinWatcher::~StdinWatcher() {
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
  if (thread_.joinable()) thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void StdinWatcher::watch() {
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // The end of input: a last line without its line feed still counts.
      if (isStopLine(pending)) onStop_();
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      if (isStopLine(std::string_view(pending).substr(start, end - start))) {
        onStop_();
        return;
      }
    }
    pending.erase(0, start);
  }
}

}  // namespace audio
