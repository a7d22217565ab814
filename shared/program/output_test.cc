#include "shared/program/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>

#include "shared/program/child_testing.h"
#include "shared/program/ending.h"

namespace program {
namespace {

// The reader of standard output going away is seen without a write, whatever standard output is
// that has a reader to lose. A socket's other direction ending (the end of standard input on a
// socket that carries both) is no such going, and a file has no reader to lose.
TEST(StdoutWatchTest, SeesTheReaderGoWithoutAWrite) {
  struct Case {
    const char* name;
    int domain;                         // a socket pair's, or 0: a pipe, -1: a file
    std::function<void(int other)> go;  // what becomes of the other end
    bool gone;
  };
  const Case cases[] = {
      {"a pipe whose reader closes", 0, [](int other) { close(other); }, true},
      {"a socket whose peer closes", AF_UNIX, [](int other) { close(other); }, true},
      {"a socket whose peer ends only its writing", AF_UNIX, [](int other) { shutdown(other, SHUT_WR); }, false},
      {"a file", -1, [](int) {}, false},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild([&c] {
      int ends[2] = {-1, -1};
      if (c.domain > 0) {
        socketpair(c.domain, SOCK_STREAM, 0, ends);
      } else if (c.domain == 0) {
        pipe(ends);
        std::swap(ends[0], ends[1]);  // standard output takes the write end
      } else {
        ends[0] = fileno(std::tmpfile());
      }
      dup2(ends[0], STDOUT_FILENO);
      std::promise<void> gone;
      StdoutWatch watch([&gone] { gone.set_value(); });
      c.go(ends[1]);
      const bool seen =
          gone.get_future().wait_for(c.gone ? std::chrono::seconds(10) : std::chrono::milliseconds(300)) ==
          std::future_status::ready;
      return seen ? 1 : 0;
    });
    EXPECT_TRUE(end.exited) << c.name;
    EXPECT_EQ(end.status, c.gone ? 1 : 0) << c.name;
  }
}

// With nothing written, the program ends as its next line would have ended it, once what stands is
// back: by SIGPIPE, or, where SIGPIPE is ignored, with 74 and the line of a lost result.
TEST(StdoutWatchTest, TheEndIsTheOneALostLineGives) {
  for (const bool ignored : {false, true}) {
    const testing::ChildEnd end = testing::runInChild([ignored]() -> int {
      takeOverEnds("relay");
      if (ignored) signal(SIGPIPE, SIG_IGN);
      PutBack device([] { writeStdout("device put back\n"); });
      device.change([] {});
      endAsALostLineWould();
    });
    EXPECT_EQ(end.out, "device put back\n") << ignored;
    EXPECT_EQ(end.exited, ignored);
    EXPECT_EQ(end.status, ignored ? kResultLost : SIGPIPE);
    EXPECT_EQ(end.err, ignored ? "relay: the result could not be written to standard output: Broken pipe\n" : "");
  }
}

}  // namespace
}  // namespace program
