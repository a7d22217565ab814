// teams-browser-reader on a long conversation, run as its main runs it (output quieted). Reports
// run time and, from the journal, attribute reads per element; both grow linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/chat-browser/teams/driver.h"

namespace {

const char* const kSenders[] = {"Priya Sharma", "Daniel Okafor", "Mei Lin", "Tomas Novak"};

// A channel of `count` messages in a browser window: page chrome around the message list, a date
// heading every 200 messages, a heading "<title> by <sender>" every 50, and each message an
// element with its description, a text child and an options button.
std::string generateWorld(int count) {
  std::string out = R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata",
    "applications": [{"pid": 1, "bundleIdentifier": "com.microsoft.edgemac", "element": {"AXWindows": [
    {"AXRole": "AXWindow", "AXTitle": "General (Channel) | Release Planning | Microsoft Teams - Microsoft Edge",
     "AXChildren": [
      {"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXValue": "teams.microsoft.com/v2/"}]},
      {"AXRole": "AXWebArea", "AXChildren": [{"AXRole": "AXList", "AXChildren": [)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    if (i % 200 == 0) {
      out += R"({"AXRole": "AXHeading", "AXTitle": ")" + std::to_string(1 + i / 200 % 28) + R"( January 2025 09:00"},)";
    }
    const std::string text = "Update number " + std::to_string(i) + " is ready for review";
    const char* sender = kSenders[i % 4];
    if (i % 50 == 25) {
      out += R"({"AXRole": "AXHeading", "AXTitle": ")" + text + " by " + sender + R"(", "AXChildren": [
               {"AXRole": "AXStaticText", "AXValue": ")" +
             text + R"("}]})";
      continue;
    }
    out += R"({"AXRole": "AXGroup", "AXDescription": ")" + text + " " + sender + " Today at " +
           std::to_string(9 + i % 12) + ":" + std::to_string(10 + i % 50) + R"(.", "AXChildren": [
             {"AXRole": "AXStaticText", "AXValue": ")" +
           text + R"("},
             {"AXRole": "AXButton", "AXDescription": "More message options"}]})";
  }
  out += "]}]}]}]}}]}";
  return out;
}

void BM_TeamsBrowserConversation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateWorld(count));
  bench::benchmarkProgram(state, teams::browser::run, {"teams-browser-reader", "edge"}, count);
}
BENCHMARK(BM_TeamsBrowserConversation)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"conversation", generateWorld}}); }
