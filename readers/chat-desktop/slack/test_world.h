// Small worlds for the reader's tests.
#pragma once

#include <string>

namespace slack::desktop::testing {

// A world whose only application (pid 1) has `element` as its element.
inline std::string worldWithElement(const std::string& element) {
  return R"({"applications": [{"pid": 1, "element": )" + element + "}]}";
}

// `element` nested `levels` groups deep below a group with "$id" `topId` (none when empty);
// `element` then lies at depth `levels` from that group.
inline std::string nestedBelow(int levels, const std::string& element, const std::string& topId = "top") {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += i == 0 && !topId.empty() ? R"({"$id": ")" + topId + R"(", "AXRole": "AXGroup", "AXChildren": [)"
                                     : R"({"AXRole": "AXGroup", "AXChildren": [)";
    close += "]}";
  }
  return open + element + close;
}

}  // namespace slack::desktop::testing
