// The desktop chat readers' one-option command line and their run.
#pragma once

#include <string>
#include <vector>

namespace chat {

// The desktop readers look at their first argument only, lower-cased: "--help"/"-h" asks for
// the usage text, "--debug"/"-d" for the debug block; anything else is ignored.
struct DesktopOptions {
  bool help = false;
  bool debug = false;
};
DesktopOptions parseDesktopOptions(const std::vector<std::string>& args);

// The desktop readers' program: the usage when asked, else the extraction (with the debug block
// when asked); status 0 either way.
int runDesktopReader(const std::vector<std::string>& args, void (*printUsage)(), void (*extract)(bool debug));

}  // namespace chat
