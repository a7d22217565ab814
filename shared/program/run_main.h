// The one shape of every program's main:
//
//   int main(int argc, char** argv) { return program::runMain(argc, argv, slack::desktop::run); }
//
// with `int run(const std::vector<std::string>& args)` in the program's driver (the program path
// first, as in argv).
#pragma once

#include <string>
#include <vector>

#include "shared/program/output.h"

namespace program {

using Run = int (*)(const std::vector<std::string>& args);

// Runs the program and returns its exit status. The arguments reach `run` as UTF-8, each
// ill-formed sequence replaced by U+FFFD as the platform's argument list does, so that nothing
// the program echoes can make its output invalid. When the program's output could not be
// written (standard output closed, a full disk), the result is lost: one line on standard error
// and status 74 instead of the program's. A pipe closed by the reader still ends the program
// through SIGPIPE. The program's ends are taken over first (ending.h): a failure anywhere ends
// it with status 70 and one line on standard error, SIGXFSZ is ignored and the signals that end
// a program are unblocked. Then the simulated desktop's journal (SIMDESK_TRACE) is opened. An
// ending signal that reached the program before its exit is its exit, however late it came
// (signal_route.h: leaveTheRoute).
int runMain(int argc, char** argv, Run run);

// Whether standard descriptor `fd` was closed when runMain started. runMain holds such a one on
// /dev/null, so that no file the program opens takes its number; a write to it by name (an output
// file named /dev/stderr) asks this, to fail as the closed descriptor would.
bool closedAtStart(int fd);

}  // namespace program
