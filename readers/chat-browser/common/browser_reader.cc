#include "readers/chat-browser/common/browser_reader.h"

#include "readers/common/console.h"

namespace chat {

int runBrowserReader(const std::vector<std::string>& args, CommandLine (*parse)(const std::vector<std::string>&),
                     void (*printUsage)(), void (*extract)(std::string_view browserKey, bool debug)) {
  const CommandLine commandLine = parse(args);
  if (commandLine.action == CommandLine::Action::usage) {
    printUsage();
    return commandLine.usageStatus;
  }
  extract(commandLine.browserArg, commandLine.debugMode);
  return 0;
}

target::Plan browserWindowPlan(std::string_view browserKey, std::string_view site) {
  return {.application = target::BrowserKey{std::string(browserKey)},
          .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                      .unknownBrowser = target::kUnknownBrowser,
                      .notRunning = {"BrowserNotRunning", "{browser} is not running. Please open the browser first."},
                      .noWindow = {"NoWindow", "No focused {browser} window. Please open " + std::string(site) +
                                                   " in the browser."}}};
}

}  // namespace chat
