// gmail-browser-reader on a long thread in a browser window, run as its main runs it (output
// quieted). Reports the run time and, from the journal, how many attribute reads each element of
// the window costs.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/mail/gmail-browser/driver.h"

namespace {

// A browser window (toolbar with the address bar, web area) whose Gmail page shows a thread of
// `count` messages: per message a sender heading, the date, the recipient block with its
// "Show details" button, three body lines and the message's controls.
std::string generateThread(int count) {
  const char* senders[] = {"Ana Kovac <ana@acme.com>", "Bram Visser Verified <bram@acme.com>", "chloe@acme.com"};
  std::string messages;
  for (int i = 0; i < count; ++i) {
    if (i) messages += ',';
    const std::string n = std::to_string(i);
    messages += R"({"AXRole": "AXGroup", "AXChildren": [
        {"AXRole": "AXGroup", "AXChildren": [
          {"AXRole": "AXHeading", "AXTitle": ")" +
                std::string(senders[i % 3]) + R"("},
          {"AXRole": "AXStaticText", "AXValue": "Jan )" +
                std::to_string(1 + i % 28) + R"(, 2025, 9:)" + std::to_string(10 + i % 50) + R"( AM"},
          {"AXRole": "AXStaticText", "AXValue": "to me, dev-team"},
          {"AXRole": "AXButton", "AXTitle": "Show details"}]},
        {"AXRole": "AXGroup", "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "Hi all,"},
          {"AXRole": "AXStaticText", "AXValue": "Update number )" +
                n + R"( on the rollout of web/app"},
          {"AXRole": "AXStaticText", "AXValue": "Thanks"}]},
        {"AXRole": "AXButton", "AXTitle": "Reply"}, {"AXRole": "AXButton", "AXTitle": "Forward"}]})";
  }
  return R"({"now": "2025-01-15T10:30:00Z", "applications": [{"pid": 1,
      "bundleIdentifier": "company.thebrowser.Browser", "element": {"AXFocusedWindow":
      {"$id": "window", "AXRole": "AXWindow", "AXTitle": "Rollout - Gmail", "AXChildren": [
        {"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXRoleDescription": "address and search bar",
          "AXValue": "mail.google.com/mail/u/0/#inbox/FMfcgz"}]},
        {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXWebArea", "AXRoleDescription": "HTML content",
          "AXChildren": [{"AXRole": "AXHeading", "AXTitle": "Search mail"},
            {"AXRole": "AXHeading", "AXTitle": "Rollout of the new web app"},
            {"AXRole": "AXList", "AXChildren": [)" +
         messages + "]}]}]}]}}}]}";
}

void BM_ReadGmailThread(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateThread(count));
  bench::benchmarkProgram(state, mail::gmail::browser::run, {"gmail-browser-reader", "arc"}, count);
}
BENCHMARK(BM_ReadGmailThread)->Arg(1'000)->Arg(2'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"thread", generateThread}}); }
