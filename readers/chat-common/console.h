// Plain output and option handling that the chat readers share: usage texts, debug blocks,
// error records, and the desktop readers' one-option command line.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shared/accessibility/output.h"

namespace chat {

// Writes the text as it is, flushed at once so it keeps its place before the JSON document.
void printText(std::string_view text);

// Prints one ErrorOutput record as the whole document.
void printError(std::string code, std::string message, accessibility::JsonForm form);

// "=== DEBUG: <label> Extraction ===", one line per fact, "=== END DEBUG ===", an empty line.
void printDebugBlock(std::string_view label, const std::vector<std::string>& facts);

inline const char* boolText(bool value) { return value ? "true" : "false"; }

// The desktop readers look at their first argument only, lower-cased: "--help"/"-h" asks for
// the usage text, "--debug"/"-d" for the debug block; anything else is ignored.
struct DesktopOptions {
  bool help = false;
  bool debug = false;
};
DesktopOptions parseDesktopOptions(const std::vector<std::string>& args);

// The number of distinct senders (compared exactly) that are not in `excluded`.
template <typename Messages>
std::size_t countDistinctSenders(const Messages& messages, std::initializer_list<std::string_view> excluded) {
  std::set<std::string, std::less<>> senders;
  for (const auto& m : messages) senders.insert(m.sender);
  for (std::string_view name : excluded)
    if (auto it = senders.find(name); it != senders.end()) senders.erase(it);
  return senders.size();
}

}  // namespace chat
