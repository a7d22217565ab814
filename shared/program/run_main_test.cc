#include "shared/program/run_main.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shared/program/child_testing.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"
#include "shared/program/signal_route.h"

namespace program {
namespace {

using ::testing::ElementsAre;

// The program's run for the child: what it prints and the status it returns.
std::string gPrinted;
int gStatus = 0;
std::vector<std::string> gArgs;
int printAndReturn(const std::vector<std::string>& args) {
  gArgs = args;
  writeStdout(gPrinted);
  return gStatus;
}

// runMain in a child whose standard output is first set up by `wire` (a pipe read here until
// then).
testing::ChildEnd runInChild(std::vector<const char*> argv, const std::function<void()>& wire) {
  return testing::runInChild([&] {
    wire();
    argv.push_back(nullptr);
    return runMain(static_cast<int>(argv.size()) - 1, const_cast<char**>(argv.data()), printAndReturn);
  });
}

// Standard output stays the pipe.
void toPipe() {}

TEST(RunMainTest, WrittenResultKeepsTheProgramsStatus) {
  gPrinted = "{}\n";
  gStatus = 1;
  const testing::ChildEnd e = runInChild({"/usr/bin/reader"}, toPipe);
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.out, "{}\n");
  EXPECT_EQ(e.err, "");
}

TEST(RunMainTest, ResultThatCannotBeWrittenIsStatus74AndOneLine) {
  gPrinted = "{\n  \"error\" : \"x\"\n}\n";
  gStatus = 0;
  struct Case {
    const char* name;
    std::function<void()> wire;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk", [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }, "No space left on device"},
      {"closed", [] { close(STDOUT_FILENO); }, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd e = runInChild({"/usr/bin/slack-desktop-reader"}, c.wire);
    EXPECT_TRUE(e.exited) << c.name;
    EXPECT_EQ(e.status, 74) << c.name;
    EXPECT_EQ(e.err, std::string("slack-desktop-reader: the result could not be written to standard output: ") +
                         c.reason + "\n")
        << c.name;
  }
}

TEST(RunMainTest, NothingToWriteIsNoFailure) {
  gPrinted = "";
  gStatus = 0;
  const testing::ChildEnd e = runInChild({"reader"}, [] { close(STDOUT_FILENO); });
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "");
}

TEST(RunMainTest, ClosedPipeEndsTheProgramThroughSigpipe) {
  gPrinted = std::string(1 << 16, 'x');  // more than a pipe holds
  gStatus = 0;
  const testing::ChildEnd e = runInChild({"reader"}, [] {
    int closedPipe[2];
    if (pipe(closedPipe) != 0) return;
    close(closedPipe[0]);
    dup2(closedPipe[1], STDOUT_FILENO);
    close(closedPipe[1]);
  });
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.status, SIGPIPE);
  EXPECT_EQ(e.err, "");
}

// A run that changes something and puts it back itself, then is sent `gSignal` from outside as it
// returns 3, after its stop began when `gStopBegun`. Its main thread keeps the one processor it
// may use for as long as it runs (a real-time policy, where this process may set one), so the
// thread that serves the signals runs only once the main thread waits.
int gSignal = 0;
bool gStopBegun = false;
int signalledAsItReturns(const std::vector<std::string>&) {
  {
    PutBack temporary([] {});
    temporary.change([] {});
  }
  if (gStopBegun) {
    const int stops[] = {SIGINT, SIGTERM};
    stopBegun(stops);
  }
  const sched_param first{.sched_priority = 1};
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &first);
  testing::sendFromAnotherProcess(gSignal);
  return 3;
}

// An ending signal that reached the program before its exit is its exit, however late it came:
// there the run has returned and nothing stands. Before, the exit went ahead as if none had come
// (the signal waited for the thread that serves the signals, which the exit did not wait for), and
// a shell running the program in a loop kept looping after Ctrl+C. A stop once the stop has begun
// is only noted, as before.
TEST(RunMainTest, ASignalNotedBeforeTheExitIsTheExit) {
  if (sched_param p{.sched_priority = 1}; sched_setscheduler(0, SCHED_FIFO, &p) != 0) {
    GTEST_SKIP() << "a real-time policy, which the test needs to hold the signals' thread back, is not allowed here";
  }
  sched_param normal{.sched_priority = 0};
  sched_setscheduler(0, SCHED_OTHER, &normal);
  struct Case {
    const char* name;
    int signal;
    bool stopBegun;
    bool exited;
    int status;  // the exit status, or the signal
  };
  const Case cases[] = {
      {"a hang-up", SIGHUP, false, false, SIGHUP},
      {"an interrupt", SIGINT, false, false, SIGINT},
      {"a stop after the stop began", SIGTERM, true, true, 3},
  };
  for (const Case& c : cases) {
    gSignal = c.signal;
    gStopBegun = c.stopBegun;
    const testing::ChildEnd e = testing::runInChild([] {
      // Every thread of the run on the processor the child starts on.
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(sched_getcpu(), &one);
      sched_setaffinity(0, sizeof one, &one);
      const char* argv[] = {"reader", nullptr};
      return runMain(1, const_cast<char**>(argv), signalledAsItReturns);
    });
    EXPECT_FALSE(e.timedOut) << c.name;
    EXPECT_EQ(e.exited, c.exited) << c.name;
    EXPECT_EQ(e.status, c.status) << c.name;
    EXPECT_EQ(e.err, "") << c.name;
  }
}

TEST(RunMainTest, ArgumentsArriveAsUtf8) {
  gPrinted = "";
  gStatus = 0;
  // In process: the arguments are all runMain looks at before the run.
  const char* argv[] = {"reader", "\xFF\xFE", "caf\xC3\xA9", "\xE2\x82", nullptr};
  EXPECT_EQ(runMain(4, const_cast<char**>(argv), printAndReturn), 0);
  EXPECT_THAT(gArgs, ElementsAre("reader", "\uFFFD\uFFFD", "caf\u00E9", "\uFFFD"));
}

}  // namespace
}  // namespace program
