// For tests of what ends a process: runs a piece of code in a child process and gives back how
// the child ended and what it wrote.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace program::testing {

struct ChildEnd {
  bool exited = false;
  int status = -1;        // the exit status, or the signal that ended the child
  bool timedOut = false;  // still running after the time-out, and killed
  std::string out, err;
};

// Runs `body` in a child whose standard output and error are pipes read here (a body may put
// something else in their place), with SIGPIPE at its default action and no core dump; the child
// exits with what `body` returns. A child still running after `timeOut` is killed (SIGKILL).
ChildEnd runInChild(const std::function<int()>& body, std::chrono::seconds timeOut = std::chrono::seconds(30));

// Sends `signal` to this process from another one (a child that sends it and ends), as a host
// would: a signal a program raises itself keeps its default action. Returns once it is sent.
void sendFromAnotherProcess(int signal);

// Whether `signal`, left unhandled, ends a process (rather than being ignored, stopping it or
// letting it go on), asked of a child: what a test expects follows the system, not a list.
bool endsAnUnhandledProcess(int signal);

}  // namespace program::testing
