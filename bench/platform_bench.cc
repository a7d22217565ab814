// Cost of the simulated desktop itself: loading a large world and reading attributes from it.
// The readers' benchmarks should measure the readers, so these numbers must stay small.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "platform/accessibility.h"
#include "platform/desktop.h"
#include "shared/accessibility/accessors.h"

namespace {

// A tree of `count` elements: groups of ten children, each with role, title, value and
// description.
std::string generateWorld(int count) {
  std::string out = R"({"applications": [{"pid": 1, "element": )";
  int made = 0;
  std::function<void(int)> element = [&](int depth) {
    int id = ++made;
    out += R"({"AXRole": "AXGroup", "AXTitle": "Title )" + std::to_string(id) +
           R"(", "AXValue": "Value text", "AXDescription": "Description of element )" + std::to_string(id) + '"';
    if (depth < 6 && made < count) {
      out += R"(, "AXChildren": [)";
      for (int i = 0; i < 10 && made < count; ++i) {
        if (i) out += ',';
        element(depth + 1);
      }
      out += ']';
    } else {
      out += R"(, "AXChildren": [])";
    }
    out += '}';
  };
  element(0);
  out += "}]}";
  return out;
}

void walk(accessibility::AXUIElementRef e, std::size_t& reads) {
  benchmark::DoNotOptimize(accessibility::getRole(e));
  benchmark::DoNotOptimize(accessibility::getTitle(e));
  benchmark::DoNotOptimize(accessibility::getValue(e));
  benchmark::DoNotOptimize(accessibility::getDescription(e));
  auto children = accessibility::getChildren(e);
  reads += 5;
  if (children)
    for (auto c : *children) walk(c, reads);
}

void BM_LoadWorld(benchmark::State& state) {
  std::string json = generateWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto world = platform::World::parse(json, "generated");
    benchmark::DoNotOptimize(world->elementCount());
  }
  state.counters["elements"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(json.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadWorld)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_WalkFiveReadsPerElement(benchmark::State& state) {
  auto previous = platform::installWorld(platform::World::parse(generateWorld(100'000), "generated"));
  auto root = platform::ax::createApplication(1);
  std::size_t reads = 0;
  for (auto _ : state) walk(root, reads);
  state.counters["per_read"] = benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
  platform::installWorld(std::move(previous));
}
BENCHMARK(BM_WalkFiveReadsPerElement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
