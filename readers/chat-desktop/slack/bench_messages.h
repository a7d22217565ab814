// What both Slack readers' benchmarks read: a channel's message elements as the application and
// the web page show them.
#pragma once

#include <string>

namespace slack::bench {

// `count` message elements, comma-separated: each a sender button, a time link, a text and a
// hover toolbar; every third message continues the previous sender without button or time. With
// `replyCounts`, every tenth message also shows a "3 replies" button.
inline std::string channelMessages(int count, bool replyCounts) {
  static const char* const kSenders[] = {"Priya Raman", "Tom Becker", "Aiko Sato", "Luis Ortega"};
  std::string messages;
  for (int i = 0; i < count; ++i) {
    if (i) messages += ',';
    messages += R"({"AXRole": "AXGroup", "AXRoleDescription": "message", "AXChildren": [)";
    if (i % 3 != 2) {
      messages += R"({"AXRole": "AXButton", "AXTitle": ")" + std::string(kSenders[i % 4]) + R"("},)";
      messages += R"({"AXRole": "AXLink", "AXDescription": ")" + std::string(i % 2 ? "Today" : "Yesterday") + " at " +
                  std::to_string(1 + i % 12) + ":" + std::to_string(10 + i % 50) + R"( AM"},)";
    }
    messages += R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Message number )" +
                std::to_string(i) + R"( about the release"}]},)";
    if (replyCounts && i % 10 == 0) messages += R"({"AXRole": "AXButton", "AXTitle": "3 replies"},)";
    messages += R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXButton", "AXTitle": "Add reaction"},
                  {"AXRole": "AXButton", "AXTitle": "Reply in thread"}, {"AXRole": "AXButton", "AXTitle": "More actions"}]}]})";
  }
  return messages;
}

}  // namespace slack::bench
