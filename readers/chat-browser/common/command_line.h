// The two command-line forms of the workspace-chat browser readers: a browser key and a debug
// option. Options are compared exactly (no lower-casing).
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

// "<browser> [--debug]" or "--debug <browser>": the long option only, and only in the first two
// positions after the program path; a lone "--debug" is taken as the key.
CommandLine parseKeyWithAdjacentDebug(const std::vector<std::string>& args);
// "<browser> [--debug|-d]": either option anywhere; a debug option first must be followed by a
// key.
CommandLine parseKeyWithDebugAnywhere(const std::vector<std::string>& args);

}  // namespace chat
