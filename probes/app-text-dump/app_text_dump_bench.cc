// app-text-dump on a large generated window, run as its main runs it (output quieted). Reports
// the run time, attribute reads and platform round trips per element.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "probes/app-text-dump/driver.h"

namespace {

// A Notes window whose list holds rows of four elements (a row, a title, a snippet repeated on
// every tenth row, a button with help); `elements` is rounded down to whole rows.
std::string generateWindow(int elements) {
  std::string rows;
  for (int i = 0; i < elements / 4; ++i) {
    if (i) rows += ',';
    const std::string n = std::to_string(i);
    const std::string snippet = i % 10 == 0 ? "Shared snippet" : "Snippet of note " + n + " with\\ta tab";
    rows += R"({"AXRoleDescription": "table row", "AXChildren": [
        {"AXValue": "Note title )" +
            n + R"("}, {"AXValue": ")" + snippet + R"("},
        {"AXRoleDescription": "button", "AXTitle": "Pin", "AXHelp": "Pin note )" +
            n + R"("}]})";
  }
  return R"({"applications": [{"pid": 920, "bundleIdentifier": "com.apple.Notes", "localizedName": "Notes",
      "element": {"AXFocusedWindow": {"AXTitle": "Notes", "AXChildren": [
        {"AXRoleDescription": "scroll area", "AXChildren": [)" +
         rows + "]}]}}}]}";
}

std::size_t countRoundTrips(const std::vector<std::string>& args) {
  platform::testing::JournalCapture journal;
  {
    bench::QuietStdout quiet;
    (void)probes::app_text_dump::run(args);
  }
  std::size_t trips = 0;
  for (const std::string& line : journal.lines())
    if (line.find(R"("op":"read)") != std::string::npos) ++trips;
  return trips;
}

void BM_DumpWindow(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  platform::testing::ScopedWorld world(generateWindow(elements));
  const std::vector<std::string> args = {"app-text-dump", "Notes"};
  bench::benchmarkProgram(state, probes::app_text_dump::run, args, elements);
  state.counters["round_trips_per_element"] =
      static_cast<double>(countRoundTrips(args)) / static_cast<double>(platform::currentWorld().elementCount());
}
BENCHMARK(BM_DumpWindow)->Arg(25'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::benchmarkMain(argc, argv, {{"window", generateWindow}}); }
