// Files seam: where a path of the simulated desktop lies on this machine. A world with
// "temporaryFolder" keeps the desktop's /tmp in that folder, so that a program writing a fixed
// path in /tmp can be run without touching the machine's own /tmp.
#pragma once

#include <string>

namespace platform::files {

// A path in /tmp lies in the world's temporary folder when the world gives one (a relative
// folder from the working folder); every other path is itself.
std::string hostPath(const std::string& path);

}  // namespace platform::files
