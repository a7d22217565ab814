// Small worlds for the reader's tests.
#pragma once

#include <string>

namespace slack::browser::testing {

// A world whose only application (pid 1) has `element` as its element.
inline std::string worldWithElement(const std::string& element) {
  return R"({"applications": [{"pid": 1, "element": )" + element + "}]}";
}

// Google Chrome (pid 1) with `window` as its focused window; the clock stands at Wednesday
// 15 January 2025 in the user's zone.
inline std::string chromeWithWindow(const std::string& window) {
  return R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata", "applications": [{"pid": 1,
      "bundleIdentifier": "com.google.Chrome", "localizedName": "Google Chrome",
      "element": {"AXFocusedWindow": )" +
         window + "}}]}";
}

// `element` nested `levels` groups deep below a group with "$id" `topId`; `element` then lies
// at depth `levels` from that group.
inline std::string nestedBelow(int levels, const std::string& element, const std::string& topId = "top") {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += i == 0 ? R"({"$id": ")" + topId + R"(", "AXRole": "AXGroup", "AXChildren": [)"
                   : R"({"AXRole": "AXGroup", "AXChildren": [)";
    close += "]}";
  }
  return open + element + close;
}

}  // namespace slack::browser::testing
