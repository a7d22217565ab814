#include "windows/focus-watch-win/focus_line.h"

#include "windows/common/json_text.h"

namespace wintools::focus_watch {

std::string focusChangeLine(const WindowInfo& window) {
  std::string line = "{\"event\":\"focusChangeDetected\",\"data\":{";
  line += "\"appName\":\"" + escapeJsonString(window.appName) + "\",";
  line += "\"bundleId\":\"" + escapeJsonString(window.bundleId) + "\",";
  line += "\"pid\":" + std::to_string(window.pid) + ",";
  line += "\"windowTitle\":\"" + escapeJsonString(window.windowTitle) + "\",";
  line += "\"windowId\":" + std::to_string(window.windowId) + "}}\n";
  return line;
}

}  // namespace wintools::focus_watch
