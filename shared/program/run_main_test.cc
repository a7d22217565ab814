#include "shared/program/run_main.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shared/program/output.h"

namespace program {
namespace {

using ::testing::ElementsAre;

// What a child process that ran runMain left behind.
struct Ending {
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
  std::string out;
  std::string err;
};

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// The program's run for the child: what it prints and the status it returns.
std::string gPrinted;
int gStatus = 0;
std::vector<std::string> gArgs;
int printAndReturn(const std::vector<std::string>& args) {
  gArgs = args;
  writeStdout(gPrinted);
  return gStatus;
}

// Runs runMain in a child whose standard output is set up by `wire` (given the write end of a
// pipe the parent reads); standard error goes to a pipe. SIGPIPE has its default action, as in a
// program a shell starts.
Ending runInChild(std::vector<const char*> argv, const std::function<void(int outPipe)>& wire) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  // The child starts with a copy of this process's buffers: leave nothing in them.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    close(out[0]);
    close(err[0]);
    dup2(err[1], STDERR_FILENO);
    wire(out[1]);
    close(out[1]);
    argv.push_back(nullptr);
    _exit(runMain(static_cast<int>(argv.size()) - 1, const_cast<char**>(argv.data()), printAndReturn));
  }
  close(out[1]);
  close(err[1]);
  Ending ending;
  ending.out = drain(out[0]);
  ending.err = drain(err[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ending.exited = WIFEXITED(raw);
  ending.status = ending.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return ending;
}

void toPipe(int outPipe) { dup2(outPipe, STDOUT_FILENO); }

TEST(RunMainTest, WrittenResultKeepsTheProgramsStatus) {
  gPrinted = "{}\n";
  gStatus = 1;
  const Ending e = runInChild({"/usr/bin/reader"}, toPipe);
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
    std::function<void(int)> wire;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk", [](int) { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }, "No space left on device"},
      {"closed", [](int) { close(STDOUT_FILENO); }, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    const Ending e = runInChild({"/usr/bin/slack-desktop-reader"}, c.wire);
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
  const Ending e = runInChild({"reader"}, [](int) { close(STDOUT_FILENO); });
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "");
}

TEST(RunMainTest, ClosedPipeEndsTheProgramThroughSigpipe) {
  gPrinted = std::string(1 << 16, 'x');  // more than a pipe holds
  gStatus = 0;
  const Ending e = runInChild({"reader"}, [](int outPipe) {
    int closedPipe[2];
    if (pipe(closedPipe) != 0) return;
    close(closedPipe[0]);
    dup2(closedPipe[1], STDOUT_FILENO);
    close(closedPipe[1]);
    close(outPipe);
  });
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.status, SIGPIPE);
  EXPECT_EQ(e.err, "");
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
