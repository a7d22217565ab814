#include "audio/common/standard_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace audio {
namespace {

// A pipe that nobody reads, filled up: the next write to it blocks.
struct StalledPipe {
  int fds[2] = {-1, -1};
  std::size_t filled = 0;
  StalledPipe() {
    EXPECT_EQ(::pipe(fds), 0);
    const int flags = ::fcntl(fds[1], F_GETFL);
    ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '.');
    for (ssize_t n; (n = ::write(fds[1], block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
    ::fcntl(fds[1], F_SETFL, flags);
  }
  ~StalledPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  // Reads until `n` bytes have come.
  std::string take(std::size_t n) {
    std::string got(n, '\0');
    for (std::size_t done = 0; done < n;) {
      const ssize_t r = ::read(fds[0], got.data() + done, n - done);
      if (r <= 0) break;
      done += static_cast<std::size_t>(r);
    }
    return got;
  }
  // Whatever else is in the pipe now.
  std::string rest() {
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
};

// A reader that takes nothing holds up neither the writers nor a flush with a deadline; once it
// reads, the lines come whole and in order, and what went past the bound is missing.
TEST(BackgroundWriterTest, ASilentReaderHoldsNobodyUp) {
  StalledPipe pipe;
  BackgroundWriter writer(pipe.fds[1], 40);
  const std::string lines = "first line\nsecond line\nthird line\n";
  writer.write("first line\n");
  writer.write("second line\n");
  writer.write("third line\n");
  writer.write("fourth line, past the bound\n");
  EXPECT_FALSE(writer.flush(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
  EXPECT_EQ(pipe.take(pipe.filled + lines.size()).substr(pipe.filled), lines);
  EXPECT_TRUE(writer.flush());
  EXPECT_EQ(pipe.rest(), "");
}

}  // namespace
}  // namespace audio
