// window-title-probe: the title of the focused window of one running application, named on the
// command line, as one compact JSON object {appName, windowTitle}, or one fixed error object.
// It reads without asking whether it is trusted (an untrusted process sees its first read fail)
// and always ends with status 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/value.h"
#include "platform/workspace.h"

namespace probes::window_title_probe {

enum class WindowTitleError { appNotFound, missingAppName, failedToGetWindow, failedToGetTitle, jsonEncodingFailed };

// The fixed line of an error, without its line feed.
std::string_view errorLine(WindowTitleError error);

// The process id of the first application, in list order, whose localized name lower-cased equals
// the name lower-cased (under canonical equivalence); applications without a name never match.
std::optional<int> getPID(const std::vector<platform::workspace::RunningApplication>& applications,
                          std::string_view appName);

// The focused window's title of the application `pid`, unchanged (an empty title is one).
std::variant<std::string, WindowTitleError> getWindowTitle(int pid);

// The result object, compact; jsonEncodingFailed when it is not UTF-8 text.
std::variant<std::string, WindowTitleError> resultLine(std::string_view appName, std::string_view title);

// The program: one line on standard output, status 0.
int run(const std::vector<std::string>& args);

}  // namespace probes::window_title_probe
