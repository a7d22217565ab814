#include "shared/program/output.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>

#include "shared/program/child_testing.h"
#include "shared/program/ending.h"
#include "shared/program/signal_route.h"

namespace program {
namespace {

// A terminal's two ends (posix_openpt): the program's side, and the side that a terminal window
// holds and that hangs the line up when it closes. The program's side is not its controlling
// terminal.
struct Terminal {
  int line = -1, window = -1;
  Terminal() {
    window = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(window);
    unlockpt(window);
    line = open(ptsname(window), O_RDWR | O_NOCTTY);
  }
};

// The reader of standard output going away is seen without a write, whatever standard output is
// that has a reader to lose, with the error the next write would get. A socket's other direction
// ending (the end of standard input on a socket that carries both) is no such going, a file has no
// reader to lose, and a terminal that is still there has lost none.
TEST(StdoutWatchTest, SeesTheReaderGoWithoutAWrite) {
  enum class Kind { pipe, socket, terminal, file };
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(int other)> go;  // what becomes of the other end
    int error;                          // what the watch says a write gets; 0: not gone
  };
  const Case cases[] = {
      {"a pipe whose reader closes", Kind::pipe, [](int other) { close(other); }, EPIPE},
      {"a socket whose peer closes", Kind::socket, [](int other) { close(other); }, EPIPE},
      {"a socket whose peer ends only its writing", Kind::socket, [](int other) { shutdown(other, SHUT_WR); }, 0},
      {"a terminal that hangs up", Kind::terminal, [](int other) { close(other); }, EIO},
      {"a terminal still there", Kind::terminal, [](int) {}, 0},
      {"a file", Kind::file, [](int) {}, 0},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild([&c] {
      int ends[2] = {-1, -1};
      switch (c.kind) {
        case Kind::pipe:
          pipe(ends);
          std::swap(ends[0], ends[1]);  // standard output takes the write end
          break;
        case Kind::socket:
          socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
          break;
        case Kind::terminal: {
          const Terminal t;
          ends[0] = t.line;
          ends[1] = t.window;
          break;
        }
        case Kind::file:
          ends[0] = fileno(std::tmpfile());
          break;
      }
      dup2(ends[0], STDOUT_FILENO);
      std::promise<int> gone;
      StdoutWatch watch([&gone](int error) { gone.set_value(error); });
      c.go(ends[1]);
      std::future<int> said = gone.get_future();
      const bool seen = said.wait_for(c.error != 0 ? std::chrono::seconds(10) : std::chrono::milliseconds(300)) ==
                        std::future_status::ready;
      return seen ? said.get() : 0;
    });
    EXPECT_TRUE(end.exited) << c.name;
    EXPECT_EQ(end.status, c.error) << c.name;
  }
}

// With nothing written, the program ends as its next line would have ended it, once what stands is
// back: by SIGPIPE for a pipe or socket, or, where SIGPIPE is ignored and for any other error (a
// terminal that hung up), with 74 and the line of a lost result that names that error.
TEST(StdoutWatchTest, TheEndIsTheOneALostLineGives) {
  struct Case {
    int error;
    bool pipeIgnored;
    int status;  // the exit status, or the signal
    const char* err;
  };
  const Case cases[] = {
      {EPIPE, false, SIGPIPE, ""},
      {EPIPE, true, kResultLost, "relay: the result could not be written to standard output: Broken pipe\n"},
      {EIO, false, kResultLost, "relay: the result could not be written to standard output: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + (c.pipeIgnored ? ", SIGPIPE ignored" : ""));
    const testing::ChildEnd end = testing::runInChild([&c]() -> int {
      takeOverEnds("relay");
      if (c.pipeIgnored) signal(SIGPIPE, SIG_IGN);
      PutBack device([] { writeStdout("device put back\n"); });
      device.change([] {});
      endAsALostLineWould(c.error);
    });
    EXPECT_EQ(end.out, "device put back\n");
    EXPECT_EQ(end.exited, c.status != SIGPIPE);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.err, c.err);
  }
}

}  // namespace
}  // namespace program
