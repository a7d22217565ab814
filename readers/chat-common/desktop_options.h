// The desktop chat readers' one-option command line.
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

}  // namespace chat
