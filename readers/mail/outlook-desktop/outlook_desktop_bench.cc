// outlook-desktop-reader on a generated reading pane, run as its main runs it (output quieted):
// run time and, from the journal, the cost per element of the window. The program searches the
// window four times (header container, sender, time stamp, reading pane) and once more from the
// header container; besides the reads that reach the platform (one round trip per element with
// the read snapshot) the benchmark reports what the walks ask for, counted without the snapshot.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "readers/mail/outlook-desktop/driver.h"

namespace {

// A window with a folder list, a message list and a reading pane of about `count` elements: the
// header fields, then (or, with `headerLast`, before them) a body of paragraphs, links and
// quoted blocks. With the header last every search of the window passes the whole body.
std::string generateWindow(int count, bool headerLast) {
  std::string body;
  int elements = 0;
  for (int i = 0; elements < count; ++i) {
    if (i) body += ',';
    const std::string n = std::to_string(i);
    if (i % 5 == 4) {
      body +=
          R"({"AXRole": "AXGroup", "AXDescription": "quoted", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "> earlier line )" +
          n +
          R"("}, {"AXRole": "AXLink", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "https://example.com/doc/)" +
          n + R"("}]}]})";
      elements += 4;
    } else {
      body += R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "  Paragraph )" + n +
              R"( of the quarterly plan, with figures for the budget review.\n"}]})";
      elements += 2;
    }
  }
  const std::string header =
      R"({"AXRole": "AXGroup", "AXIdentifier": "HeaderMainContainer", "AXChildren": [
        {"AXRole": "AXStaticText", "AXIdentifier": "_NS:20", "AXValue": "Q1 plan and budget"}]},
      {"AXRole": "AXStaticText", "AXIdentifier": "messageHeaderFromContent", "AXValue": "From: Jane Doe <jane@example.com>"},
      {"AXRole": "AXStaticText", "AXIdentifier": "messageHeaderTimeStampContent", "AXValue": "Monday, January 6, 2025 at 10:30 AM"})";
  const std::string bodyGroup = R"({"AXRole": "AXWebArea", "AXChildren": [)" + body + "]}";
  const std::string pane = headerLast ? bodyGroup + ", " + header : header + ", " + bodyGroup;
  std::string rows;
  for (int i = 0; i < 20; ++i)
    rows += std::string(i ? "," : "") +
            R"({"AXRole": "AXRow", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Message )" +
            std::to_string(i) + R"("}]})";
  return platform::testing::Desktop{.now = "2025-01-15T10:30:00Z",
                                    .applications = {{.bundleIdentifier = "com.microsoft.Outlook",
                                                      .focusedWindow =
                                                          R"({"AXRole": "AXWindow", "AXTitle": "Inbox", "AXChildren": [
        {"AXRole": "AXOutline", "AXChildren": [{"AXRole": "AXRow", "AXTitle": "Inbox"}, {"AXRole": "AXRow", "AXTitle": "Sent"}]},
        {"AXRole": "AXTable", "AXChildren": [)" + rows + R"(]},
        {"AXRole": "AXGroup", "AXDescription": "Reading Pane", "AXChildren": [)" +
                                                          pane + "]}]}"}}}
      .json();
}

void benchmarkReadingPane(benchmark::State& state, bool headerLast) {
  const int count = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateWindow(count, headerLast));
  bench::benchmarkProgram(state, mail::outlook::desktop::run, {"outlook-desktop-reader"}, 1);
  state.SetComplexityN(count);
}

void BM_ReadingPaneHeaderFirst(benchmark::State& state) { benchmarkReadingPane(state, /*headerLast=*/false); }
void BM_ReadingPaneHeaderLast(benchmark::State& state) { benchmarkReadingPane(state, /*headerLast=*/true); }
BENCHMARK(BM_ReadingPaneHeaderFirst)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadingPaneHeaderLast)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  return bench::benchmarkMain(argc, argv,
                              {{"header-first", [](int count) { return generateWindow(count, /*headerLast=*/false); }},
                               {"header-last", [](int count) { return generateWindow(count, /*headerLast=*/true); }}});
}
