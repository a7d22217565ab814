// Workspace seam: the running applications.
#pragma once

#include <vector>

#include "platform/value.h"

namespace platform::workspace {

// The running applications, in the platform's order.
std::vector<RunningApplication> runningApplications();

}  // namespace platform::workspace
