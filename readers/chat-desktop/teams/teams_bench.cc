// teams-desktop-reader on a long conversation, run as its main runs it (output
// quieted). Reports run time and, from the journal, attribute reads per
// element; both grow linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/chat-desktop/teams/driver.h"

namespace {

const char* const kSenders[] = {"Priya Sharma", "Daniel Okafor", "Mei Lin", "Tomas Novak"};

// A channel of `count` messages: a date heading every 200 messages, a heading
// "<title> by <author>" every 50, and each message an element with its
// description, a text child and an options button.
std::string generateWorld(int count) {
  std::string out =
      R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata",
    "applications": [{"pid": 1, "bundleIdentifier": "com.microsoft.teams2", "element": {"AXWindows": [
    {"AXRole": "AXWindow", "AXTitle": "General | Release Planning | Microsoft Teams", "AXChildren": [
    {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXList", "AXChildren": [)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    if (i % 200 == 0) {
      out +=
          R"({"AXRole": "AXHeading", "AXTitle": ")" + std::to_string(1 + i / 200 % 28) + R"( January 2025 9:00 AM"},)";
    }
    const std::string text = "Update number " + std::to_string(i) + " is ready for review";
    const char* sender = kSenders[i % 4];
    if (i % 50 == 25) {
      out += R"({"AXRole": "AXHeading", "AXTitle": ")" + text + " by " + sender + R"(", "AXChildren": [
               {"AXRole": "AXStaticText", "AXDescription": ")" +
             std::string(sender) + R"( Today at 9:15 AM"}]})";
      continue;
    }
    out += R"({"AXRole": "AXGroup", "AXDescription": ")" + text + " " + sender + R"( Today at 9:)" +
           std::to_string(10 + i % 50) +
           R"( AM", "AXChildren": [
             {"AXRole": "AXStaticText", "AXValue": ")" +
           text + R"("},
             {"AXRole": "AXButton", "AXDescription": "More message options"}]})";
  }
  out += "]}]}]}]}}]}";
  return out;
}

void BM_TeamsConversation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateWorld(count));
  bench::benchmarkProgram(state, teams::desktop::run, {"teams-desktop-reader"}, count);
}
BENCHMARK(BM_TeamsConversation)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"conversation", generateWorld}}); }
