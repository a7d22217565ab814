// Workspace seam: the running applications, and the application that opens an address.
#pragma once

#include <optional>
#include <vector>

#include "platform/value.h"

namespace platform::workspace {

// The running applications, in the platform's order.
std::vector<RunningApplication> runningApplications();

// The file address of the application bundle that would open `url`
// ("file:///Applications/Safari.app/"), or none when no application opens it. Web addresses
// (http, https) open in the desktop's default browser; no other kind has an application here.
std::optional<Url> urlForApplicationToOpenURL(const Url& url);

}  // namespace platform::workspace
