// The event line that focus-watch-win writes for one window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wintools::focus_watch {

inline constexpr std::string_view kHookFailureLine =
    "{\"event\":\"error\",\"data\":{\"message\":\"Failed to set one or more Windows event hooks.\"}}\n";

// Texts in UTF-8.
struct WindowInfo {
  std::string appName;   // the executable's file name
  std::string bundleId;  // the executable's full path
  std::uint32_t pid = 0;
  std::string windowTitle;
  std::uint64_t windowId = 0;  // the window handle's value
};

// The "focusChangeDetected" line with its final line feed.
std::string focusChangeLine(const WindowInfo& window);

}  // namespace wintools::focus_watch
