// For tests of what ends a process: runs a piece of code in a child process and gives back how
// the child ended and what it wrote.
#pragma once

#include <functional>
#include <string>

namespace program::testing {

struct ChildEnd {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended the child
  std::string out, err;
};

// Runs `body` in a child whose standard output and error are pipes read here (a body may put
// something else in their place), with SIGPIPE at its default action and no core dump; the child
// exits with what `body` returns.
ChildEnd runInChild(const std::function<int()>& body);

}  // namespace program::testing
