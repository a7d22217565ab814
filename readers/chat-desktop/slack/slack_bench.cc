// slack-desktop-reader on a generated channel, run as its main runs it (output quieted): run
// time, and attribute reads per element from the journal. The walks must stay linear in the
// number of elements.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/chat-desktop/slack/bench_messages.h"
#include "readers/chat-desktop/slack/driver.h"

namespace {

// The application's channel window with `count` messages.
std::string generateChannel(int count) {
  const std::string messages = slack::bench::channelMessages(count, /*replyCounts=*/false);
  return R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata", "applications": [{"pid": 1,
      "bundleIdentifier": "com.tinyspeck.slackmacgap", "element": {"$id": "app", "AXFocusedWindow": {"$id": "w",
      "AXRole": "AXWindow", "AXTitle": "release (Channel) - Acme - Slack", "AXChildren": [
      {"AXRole": "AXGroup", "AXDescription": "Sidebar", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Channels"}]},
      {"AXRole": "AXList", "AXDescription": "Messages in release", "AXChildren": [)" +
         messages + "]}]}}}]}";
}

void BM_ReadChannel(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateChannel(count));
  bench::benchmarkProgram(state, slack::desktop::run, {"slack-desktop-reader"}, count);
}
BENCHMARK(BM_ReadChannel)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"channel", generateChannel}}); }
