// Cost of the simulated desktop itself: loading a large world and reading attributes from it.
// The readers' benchmarks should measure the readers, so these numbers must stay small.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench/world_shapes.h"
#include "platform/accessibility.h"
#include "platform/desktop.h"
#include "shared/accessibility/accessors.h"

namespace {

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
  std::string json = bench::bushyWorld(static_cast<int>(state.range(0)));
  // The timed loads reuse memory the process already has (one load beforehand, and the allocator
  // told to keep what is freed): the first touch of fresh pages is the machine's cost, large on
  // virtual machines, not the loader's. bench/world_load measures one cold load and its memory.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  platform::World::parse(json, "generated");
  for (auto _ : state) {
    auto world = platform::World::parse(json, "generated");
    benchmark::DoNotOptimize(world->elementCount());
  }
  const double elements = static_cast<double>(state.range(0));
  state.counters["elements"] = elements;
  state.counters["bytes"] = static_cast<double>(json.size());
  // Time per element: constant when loading is linear.
  state.counters["per_element"] =
      benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadWorld)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_WalkFiveReadsPerElement(benchmark::State& state) {
  auto previous = platform::installWorld(platform::World::parse(bench::bushyWorld(100'000), "generated"));
  auto root = platform::ax::createApplication(1);
  std::size_t reads = 0;
  for (auto _ : state) walk(root, reads);
  state.counters["per_read"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::installWorld(std::move(previous));
}
BENCHMARK(BM_WalkFiveReadsPerElement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
