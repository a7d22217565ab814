// page-tree-dump on a long generated page in a browser's focused window, run as its main runs it
// (output quieted). Reports the run time, attribute reads and platform round trips per element.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "probes/page-tree-dump/driver.h"

namespace {

// A Comet window (toolbar with the address field, web area) whose page holds sections of eight
// elements: a text-less group with a heading, a paragraph, a link, a button, an image, a time
// stamp and a repeated caption. `elements` is rounded down to whole sections.
std::string generatePage(int elements) {
  std::string sections;
  for (int i = 0; i < elements / 8; ++i) {
    if (i) sections += ',';
    const std::string n = std::to_string(i);
    sections += R"({"AXRole": "AXGroup", "AXChildren": [
        {"AXRole": "AXHeading", "AXTitle": "Section heading number )" +
                n + R"("},
        {"AXRole": "AXStaticText", "AXValue": "Paragraph )" +
                n + R"( explains one more thing about the release."},
        {"AXRole": "AXLink", "AXTitle": "Further reading )" +
                n + R"(", "AXURL": {"$url": "https://example.test/)" + n + R"("}},
        {"AXRole": "AXButton", "AXTitle": "Share"},
        {"AXRole": "AXImage", "AXDescription": "Diagram )" +
                n + R"("},
        {"AXRole": "AXStaticText", "AXValue": "12:45"},
        {"AXRole": "AXStaticText", "AXValue": "A caption shown under every section"}]})";
  }
  return R"({"applications": [{"pid": 890, "bundleIdentifier": "ai.perplexity.comet", "localizedName": "Comet",
      "element": {"AXFocusedWindow": {"AXRole": "AXWindow", "AXTitle": "Release notes - Comet", "AXChildren": [
        {"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXDescription": "Address and search bar",
          "AXValue": "example.test/notes"}]},
        {"AXRole": "AXWebArea", "AXURL": {"$url": "https://example.test/notes"}, "AXChildren": [)" +
         sections + "]}]}}}]}";
}

// Platform round trips of one run: single reads and batched reads alike.
std::size_t countRoundTrips(const std::vector<std::string>& args) {
  platform::testing::JournalCapture journal;
  {
    bench::QuietStdout quiet;
    (void)probes::page_tree_dump::run(args);
  }
  std::size_t trips = 0;
  for (const std::string& line : journal.lines())
    if (line.find(R"("op":"read)") != std::string::npos) ++trips;
  return trips;
}

void BM_DumpPage(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generatePage(elements));
  const std::vector<std::string> args = {"page-tree-dump", "comet"};
  bench::benchmarkProgram(state, probes::page_tree_dump::run, args, elements);
  state.counters["round_trips_per_element"] =
      static_cast<double>(countRoundTrips(args)) / static_cast<double>(platform::currentWorld().elementCount());
}
BENCHMARK(BM_DumpPage)->Arg(25'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"page", generatePage}}); }
