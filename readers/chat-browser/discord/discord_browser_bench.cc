// discord-browser-reader on a long conversation in a browser window, run as its main runs it
// (output quieted). Reports the run time and, from the journal, how many attribute reads each
// element of the window costs.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/chat-browser/discord/driver.h"

namespace {

// A browser window (toolbar, tab strip, web area) whose Discord page holds `count` message rows.
// Every third row carries an accessible title; the others are read from their texts (author,
// time, body, reply controls); every seventh text row shows a slash date, every eleventh no date.
std::string generateConversation(int count) {
  const char* authors[] = {"ana.k", "bram", "chloe_d", "devraj", "emeka"};
  std::string rows;
  for (int i = 0; i < count; ++i) {
    if (i) rows += ',';
    std::string body = "Message number " + std::to_string(i) + ", about the deploy of web/app";
    std::string author = authors[i % 5];
    std::string time = std::to_string(1 + i % 12) + ":" + std::to_string(10 + i % 50) + " PM";
    if (i % 3 == 0) {
      rows += R"({"AXRole": "AXGroup", "AXRoleDescription": "message", "AXTitle": ")" + author + " , " + body +
              " , Yesterday at " + time + R"(", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": ")" + body +
              R"("}]})";
    } else {
      std::string stamp = i % 11 == 0 ? time : i % 7 == 0 ? "1/14/2025, " + time : "Today at " + time;
      rows += R"({"AXRole": "AXGroup", "AXRoleDescription": "message", "AXChildren": [)"
              R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": ")" +
              author +
              R"("},)"
              R"({"AXRole": "AXStaticText", "AXValue": ")" +
              stamp +
              R"("}]},)"
              R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": ")" +
              body +
              R"("}]},)"
              R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXButton", "AXTitle": "React"},)"
              R"({"AXRole": "AXButton", "AXTitle": "Reply"}, {"AXRole": "AXButton", "AXTitle": "More"}]}]})";
    }
  }
  return R"({"now": "2025-01-15T10:30:00Z", "timeZone": "Asia/Kolkata", "applications": [{"pid": 1,
      "bundleIdentifier": "com.brave.Browser", "element": {"AXFocusedWindow":
      {"$id": "window", "AXRole": "AXWindow", "AXTitle": "Discord | #deploys | Platform Team - Brave", "AXChildren": [
        {"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXValue": "discord.com/channels/1/2"}]},
        {"AXRole": "AXTabGroup", "AXChildren": [{"AXRole": "AXRadioButton", "AXTitle": "Discord"}]},
        {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXWebArea", "AXRoleDescription": "HTML content",
          "AXChildren": [{"AXRole": "AXList", "AXRoleDescription": "list", "AXChildren": [)" +
         rows + "]}]}]}]}}}]}";
}

void BM_ReadBrowserConversation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateConversation(count));
  bench::benchmarkProgram(state, discord::browser::run, {"discord-browser-reader", "brave"}, count);
}
BENCHMARK(BM_ReadBrowserConversation)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"conversation", generateConversation}}); }
