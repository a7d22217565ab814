#include "audio/common/stdin_watcher.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "audio/common/stop_line.h"
#include "shared/program/signal_route.h"

namespace audio {

StdinWatcher::StdinWatcher(std::function<void()> onStop, int fd) : onStop_(std::move(onStop)), fd_(fd) {
  thread_ = program::threadWithoutEndingSignals([this] { watch(); });
}

StdinWatcher::~StdinWatcher() {
  wake_.notify();
  if (thread_.joinable()) thread_.join();
}

void StdinWatcher::watch() {
  StopLineScanner scanner;
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // The end of input: a last line without its line feed still counts.
      if (scanner.end()) onStop_();
      return;
    }
    if (scanner.feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      onStop_();
      return;
    }
  }
}

}  // namespace audio
