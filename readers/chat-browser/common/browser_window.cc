#include "readers/chat-browser/common/browser_window.h"

#include <string>

#include "readers/common/console.h"

namespace chat {

target::Plan browserWindowPlan(std::string_view browserKey, std::string_view site) {
  return {.application = target::BrowserKey{std::string(browserKey)},
          .reports = {.notTrusted = {"PermissionDenied", std::string(readers::kEnableAccessibility)},
                      .unknownBrowser = target::kUnknownBrowser,
                      .notRunning = {"BrowserNotRunning", "{browser} is not running. Please open the browser first."},
                      .noWindow = {"NoWindow", "No focused {browser} window. Please open " + std::string(site) +
                                                   " in the browser."}}};
}

}  // namespace chat
