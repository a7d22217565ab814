#include "platform/window_list.h"

#include <string>

#include "platform/desktop.h"

namespace platform::window_list {

namespace {

// A window that is on screen says so with a Boolean true.
bool onScreen(const WindowInfo& window) {
  const InfoValue* value = window.find("kCGWindowIsOnscreen");
  const bool* flag = value ? std::get_if<bool>(value) : nullptr;
  return flag && *flag;
}

// The desktop's own windows (its picture, its icons) lie in layers below the ordinary ones.
bool desktopElement(const WindowInfo& window) {
  const InfoValue* value = window.find("kCGWindowLayer");
  const double* layer = value ? std::get_if<double>(value) : nullptr;
  return layer && *layer < 0;
}

}  // namespace

std::optional<std::vector<WindowInfo>> copyWindowInfo(Options options) {
  journal::Line("windowList").number("options", options).record();
  const World& world = freshWorld();
  std::vector<WindowInfo> windows;
  windows.reserve(world.windowList.size());
  for (const WindowInfo& window : world.windowList) {
    if ((options & kOnScreenOnly) && !onScreen(window)) continue;
    if ((options & kExcludeDesktopElements) && desktopElement(window)) continue;
    windows.push_back(window);
  }
  return windows;
}

}  // namespace platform::window_list
