// applemail-browser-reader on a long message list in a browser window, run as its main runs it
// (output quieted). Reports the run time and, from the journal, how many attribute reads each
// element of the window costs.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/mail/applemail-browser/driver.h"

namespace {

// A browser window whose iCloud Mail page shows the mailboxes and a message list of `count`
// rows (sender, time, subject, preview, flag button), with no message open.
std::string generateMailbox(int count) {
  const char* senders[] = {"Ana Kovac", "Bram Visser", "Chloe Dubois"};
  std::string rows;
  for (int i = 0; i < count; ++i) {
    if (i) rows += ',';
    const std::string n = std::to_string(i);
    const std::string sender = senders[i % 3];
    rows += R"({"AXRole": "AXRow", "AXDescription": ")" + sender + R"(, Rollout update )" + n + R"(", "AXChildren": [
        {"AXRole": "AXCell", "AXChildren": [{"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXGroup", "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": ")" +
            sender + R"("},
          {"AXRole": "AXStaticText", "AXValue": ")" +
            std::to_string(1 + i % 12) + ":" + std::to_string(10 + i % 50) + R"("},
          {"AXRole": "AXStaticText", "AXValue": "Rollout update )" +
            n + R"("},
          {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Update on the rollout of web/app"}]},
          {"AXRole": "AXButton", "AXTitle": "Flag", "AXChildren": [{"AXRole": "AXImage"}]}]}]}]}]})";
  }
  return R"({"now": "2025-01-15T10:30:00Z", "applications": [{"pid": 1,
      "bundleIdentifier": "company.thebrowser.dia", "element": {"AXFocusedWindow":
      {"$id": "window", "AXRole": "AXWindow", "AXTitle": "iCloud Mail", "AXChildren": [
        {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXWebArea", "AXTitle": "iCloud.com Mail", "AXChildren": [
          {"AXRole": "AXHeading", "AXTitle": "Inbox"},
          {"AXRole": "AXList", "AXChildren": [{"AXRole": "AXButton", "AXTitle": "Inbox", "AXChildren": []},
            {"AXRole": "AXButton", "AXTitle": "Drafts", "AXChildren": []}]},
          {"AXRole": "AXHeading", "AXTitle": ")" +
         std::to_string(count) + R"( Messages"},
          {"AXRole": "AXOutline", "AXDescription": "Messages", "AXChildren": [)" +
         rows + "]}]}]}]}}}]}";
}

void BM_ReadICloudMessageList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateMailbox(count));
  bench::benchmarkProgram(state, mail::applemail::browser::run, {"applemail-browser-reader", "dia"}, count);
}
BENCHMARK(BM_ReadICloudMessageList)->Arg(1'000)->Arg(2'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"list", generateMailbox}}); }
