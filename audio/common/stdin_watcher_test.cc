#include "audio/common/stdin_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace audio {
namespace {

// Feeds `input` through a pipe (closing it afterwards when `close`) and reports whether the
// watcher asked to stop, and how often.
int stopsFor(const std::string& input, bool close) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::atomic<int> stops{0};
  {
    StdinWatcher watcher([&] { ++stops; }, fds[0]);
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    if (close) ::close(fds[1]);
    // The watcher has no other way to tell it has read everything.
    for (int i = 0; i < 50 && stops == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!close) ::close(fds[1]);
  ::close(fds[0]);
  return stops;
}

TEST(StdinWatcher, StopsOnTheFirstStopLineOnly) {
  struct Case {
    const char* input;
    bool close;
    int stops;
  } cases[] = {
      {"stop\n", false, 1},
      {"  StOp \t\r\n", false, 1},
      {"hello\n\nstop\nstop\n", false, 1},  // the watcher ends after the first
      {"stop now\nstopp\n\n", false, 0},
      {"sto", false, 0},  // half a line waits for the rest
      {"stop", true, 1},  // the last line needs no line feed
      {"", true, 0},      // end of input: the watcher ends, nothing stops
      {"nothing\n", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(stopsFor(c.input, c.close), c.stops) << '"' << c.input << '"';
}

TEST(StdinWatcher, ALineSplitAcrossReadsIsOneLine) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::atomic<int> stops{0};
  {
    StdinWatcher watcher([&] { ++stops; }, fds[0]);
    ASSERT_EQ(::write(fds[1], "  st", 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::write(fds[1], "op\n", 3), 3);
    for (int i = 0; i < 100 && stops == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::close(fds[1]);
  ::close(fds[0]);
  EXPECT_EQ(stops, 1);
}

TEST(StdinWatcher, EndsWhileWaitingForInput) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const auto begin = std::chrono::steady_clock::now();
  {
    StdinWatcher watcher([] {}, fds[0]);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  ::close(fds[1]);
  ::close(fds[0]);
}

}  // namespace
}  // namespace audio
