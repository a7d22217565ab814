#include "platform/workspace.h"

#include "platform/desktop.h"

namespace platform::workspace {

std::vector<RunningApplication> runningApplications() {
  if (journal::enabled()) journal::record(R"({"op":"runningApplications"})");
  std::vector<RunningApplication> apps;
  for (const Application& a : currentWorld().applications) apps.push_back(a.info);
  return apps;
}

}  // namespace platform::workspace
