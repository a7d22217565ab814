// Workspace seam: the running applications.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::workspace {

struct RunningApplication {
  int pid = 0;
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
};

// The running applications, in the platform's order.
std::vector<RunningApplication> runningApplications();

}  // namespace platform::workspace
