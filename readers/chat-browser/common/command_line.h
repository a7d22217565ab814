// The two command-line forms of the workspace-chat browser readers. Options are compared
// exactly (no lower-casing).
#pragma once

#include <string>
#include <vector>

namespace chat {

struct CommandLine {
  enum class Action { usage, run };
  Action action = Action::usage;
  int usageStatus = 0;     // with usage: the exit status after printing it
  std::string browserArg;  // with run: the key as typed
  bool debugMode = false;
};

// Form B1: "--debug" only, and only in the first two positions after the program path.
CommandLine parseCommandLineB1(const std::vector<std::string>& args);
// Form B2: "--debug" or "-d" anywhere; a debug option first must be followed by a key.
CommandLine parseCommandLineB2(const std::vector<std::string>& args);

}  // namespace chat
