#include "readers/chat-browser/common/personal_chat.h"

#include "shared/text/text.h"

namespace chat {

target::Plan focusedBrowserWindowPlan(std::string_view browserKey) {
  return {.application = target::BrowserKey{std::string(browserKey)},
          .window = target::WindowChoice::focused,
          .reports = {.notTrusted = {"PermissionDenied",
                                     "Please enable Accessibility permissions in System Settings \u2192 Privacy & "
                                     "Security \u2192 Accessibility."},
                      .unknownBrowser = target::kUnknownBrowser,
                      .notRunning = {"BrowserNotRunning", "{browser} is not running."},
                      .noWindow = {"NoFocusedWindow", "No focused {browser} window found."}}};
}

std::string formatTimestamp(std::string_view time) {
  if (time.empty()) return "Unknown time";
  if (text::contains(time, "IST")) return std::string(time);
  if (text::contains(time, "AM") || text::contains(time, "PM")) return std::string(time) + " IST";
  return std::string(time);
}

}  // namespace chat
