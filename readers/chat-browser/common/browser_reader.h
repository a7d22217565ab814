// What the workspace-chat browser readers' drivers share besides their command-line forms: the
// program's run, and the opening of a browser's window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-browser/common/command_line.h"
#include "shared/target/target.h"

namespace chat {

// The program: the command line in the reader's form; the usage with the form's status, or the
// extraction for the key as typed (then status 0).
int runBrowserReader(const std::vector<std::string>& args, CommandLine (*parse)(const std::vector<std::string>&),
                     void (*printUsage)(), void (*extract)(std::string_view browserKey, bool debug));

// The browser of the key, its enhanced interface switched on, its focused or else first window;
// the failures reported as "PermissionDenied", "UnknownBrowser", "BrowserNotRunning" and
// "NoWindow", the last one asking to open `site` ("Teams") in the browser.
target::Plan browserWindowPlan(std::string_view browserKey, std::string_view site);

}  // namespace chat
