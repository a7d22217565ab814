// The opening of a browser's window, shared by the workspace-chat browser readers.
#pragma once

#include <string_view>

#include "shared/target/target.h"

namespace chat {

// The browser of the key, its enhanced interface switched on, its focused or else first window;
// the failures reported as "PermissionDenied", "UnknownBrowser", "BrowserNotRunning" and
// "NoWindow", the last one asking to open `site` ("Teams") in the browser.
target::Plan browserWindowPlan(std::string_view browserKey, std::string_view site);

}  // namespace chat
