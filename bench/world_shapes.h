// World files of a given size for measuring the loader: a bushy tree of ordinary elements, one
// element with many children, and a chain of elements nested inside each other.
#pragma once

#include <functional>
#include <string>

namespace bench {

// A tree of `count` elements: groups of ten children, each with role, title, value and
// description.
inline std::string bushyWorld(int count) {
  std::string out = R"({"applications": [{"pid": 1, "element": )";
  int made = 0;
  std::function<void(int)> element = [&](int depth) {
    int id = ++made;
    out += R"({"AXRole": "AXGroup", "AXTitle": "Title )" + std::to_string(id) +
           R"(", "AXValue": "Value text", "AXDescription": "Description of element )" + std::to_string(id) + '"';
    if (depth < 6 && made < count) {
      out += R"(, "AXChildren": [)";
      for (int i = 0; i < 10 && made < count; ++i) {
        if (i) out += ',';
        element(depth + 1);
      }
      out += ']';
    } else {
      out += R"(, "AXChildren": [])";
    }
    out += '}';
  };
  element(0);
  out += "}]}";
  return out;
}

// One element with `count` children.
inline std::string wideWorld(int count) {
  std::string out = R"({"applications": [{"pid": 1, "element": {"AXRole": "AXGroup", "AXChildren": [)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    out += R"({"AXRole": "AXStaticText"})";
  }
  out += "]}}]}";
  return out;
}

// `count` elements, each the only child of the one before.
inline std::string deepWorld(int count) {
  std::string out = R"({"applications": [{"pid": 1, "element": )";
  for (int i = 0; i < count; ++i) out += R"({"AXRole": "AXGroup", "AXChildren": [)";
  for (int i = 0; i < count; ++i) out += "]}";
  out += "}]}";
  return out;
}

}  // namespace bench
