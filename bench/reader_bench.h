// What the readers' benchmarks share: running a program's own code path (its driver's `run`,
// output quieted), the cost of a run in attribute reads, counted from the journal, and
// reporting it per element of the world.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/testing.h"
#include "shared/accessibility/read_snapshot.h"
#include "shared/program/run_main.h"

namespace bench {

// What one call of `run` cost in round trips to the platform, from the journal, and what its
// walks asked for, from the read snapshot's sums.
struct ReadCost {
  std::size_t singleReads = 0;   // "read" operations
  std::size_t batchedReads = 0;  // "readMultiple" operations
  std::size_t exactRepeats = 0;  // an (element, attribute) pair that reached the platform again
  std::size_t visitedElements = 0;
  accessibility::ReadSnapshot::Stats asked;

  std::size_t roundTrips() const { return singleReads + batchedReads; }
};

template <typename Run>
ReadCost measureReadCost(Run&& run) {
  ReadCost cost;
  const accessibility::ReadSnapshot::Stats before = accessibility::ReadSnapshot::totals();
  platform::testing::JournalCapture journal;
  std::forward<Run>(run)();
  const std::vector<std::string> lines = journal.lines();
  cost.asked = accessibility::ReadSnapshot::totals();
  cost.asked.asks -= before.asks;
  cost.asked.repeatAsks -= before.repeatAsks;
  cost.asked.roundTrips -= before.roundTrips;
  cost.asked.batchedValues -= before.batchedValues;
  cost.asked.batchedValuesUsed -= before.batchedValuesUsed;

  // The journal's lines are compact objects with the element and then the attribute or the
  // attribute list; that is all that is needed of them here.
  auto field = [](const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + key.size() + 3;
    const std::size_t to = key == "attributes" ? line.find(']', from) : line.find('"', from + 1);
    return line.substr(from, to - from + 1);
  };
  std::set<std::string> elements;
  std::set<std::pair<std::string, std::string>> pairs;
  for (const std::string& line : lines) {
    const bool single = line.find(R"("op":"read")") != std::string::npos;
    const bool batched = line.find(R"("op":"readMultiple")") != std::string::npos;
    if (!single && !batched) continue;
    (single ? cost.singleReads : cost.batchedReads)++;
    const std::string element = field(line, "element");
    elements.insert(element);
    std::string attributes = single ? field(line, "attribute") : field(line, "attributes");
    for (std::size_t from = 0; (from = attributes.find('"', from)) != std::string::npos;) {
      const std::size_t to = attributes.find('"', from + 1);
      if (!pairs.emplace(element, attributes.substr(from, to - from + 1)).second) ++cost.exactRepeats;
      from = to + 1;
    }
  }
  cost.visitedElements = elements.size();
  return cost;
}

// Attribute reads made by one call of `run`: the round trips that reached the platform.
template <typename Run>
std::size_t countAttributeReads(Run&& run) {
  return measureReadCost(std::forward<Run>(run)).roundTrips();
}

// The counters of a program run: round trips per element of the world and per element the
// walks read; what the walks asked for (the reads a run makes without the snapshot) and how
// many of those asked again for a pair; the round trips the snapshot would make without
// batched reads; the share of batched values that no walk used; exact repeats that reached the
// platform (none is the goal); and the cost of the fetching per visited element on a real
// desktop, where a read of k attributes costs about one round trip plus one round trip's worth
// per attribute: round trips plus values fetched.
inline void reportReadCost(benchmark::State& state, const platform::World& world, const ReadCost& cost,
                           std::int64_t messages) {
  const double elements = static_cast<double>(world.elementCount());
  const double visited = static_cast<double>(cost.visitedElements ? cost.visitedElements : 1);
  const auto& asked = cost.asked;
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["elements"] = elements;
  state.counters["visited"] = static_cast<double>(cost.visitedElements);
  state.counters["trips/visited"] = static_cast<double>(cost.roundTrips()) / visited;
  state.counters["asked/visited"] = static_cast<double>(asked.asks) / visited;
  state.counters["repeat_asks%"] =
      asked.asks ? 100.0 * static_cast<double>(asked.repeatAsks) / static_cast<double>(asked.asks) : 0;
  state.counters["unbatched/visited"] = static_cast<double>(asked.asks - asked.repeatAsks) / visited;
  state.counters["unused_batched%"] = asked.batchedValues
                                          ? 100.0 * static_cast<double>(asked.batchedValues - asked.batchedValuesUsed) /
                                                static_cast<double>(asked.batchedValues)
                                          : 0;
  state.counters["exact_repeats"] = static_cast<double>(cost.exactRepeats);
  state.counters["fetch_cost/visited"] =
      static_cast<double>(2 * cost.singleReads + cost.batchedReads + asked.batchedValues) / visited;
  state.SetComplexityN(messages);
}

// Sends standard output to /dev/null for the life of the object, for benchmarks that run a
// driver which prints its document.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// The benchmark of a program on the current world: `run(args)` as the program's main calls it,
// standard output quieted, timed per run; counters as reportReadCost, from one run. Also the
// program's own CPU per element of the world: the time of a run less the time of a run on the
// same world with no application running (both without loading the world).
inline void benchmarkProgram(benchmark::State& state, program::Run run, const std::vector<std::string>& args,
                             std::int64_t messages) {
  auto once = [&] {
    QuietStdout quiet;
    benchmark::DoNotOptimize(run(args));
  };
  const ReadCost cost = measureReadCost(once);
  // CPU time of this thread: the machine's other load does not count.
  auto cpuMicros = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  const double started = cpuMicros();
  std::int64_t runs = 0;
  for (auto _ : state) {
    once();
    ++runs;
  }
  const double perRun = (cpuMicros() - started) / static_cast<double>(runs);

  platform::World& world = platform::currentWorld();
  auto applications = std::exchange(world.applications, {});
  constexpr int kAbsentRuns = 200;
  const double absentStarted = cpuMicros();
  for (int i = 0; i < kAbsentRuns; ++i) once();
  const double perAbsentRun = (cpuMicros() - absentStarted) / kAbsentRuns;
  world.applications = std::move(applications);

  reportReadCost(state, world, cost, messages);
  state.counters["own_us/element"] = (perRun - perAbsentRun) / static_cast<double>(world.elementCount());
}

// A world the benchmark generates, by name, for `benchmarkMain`.
struct WorldShape {
  std::string_view name;
  std::function<std::string(int)> generate;
};

// A reader benchmark's main. `--world SHAPE COUNT` prints the world that SHAPE makes for COUNT
// (the benchmark's own argument) instead of running the benchmarks, so that a script can time
// the program as a whole process on it (bench/own-cpu); anything else runs the benchmarks.
inline int benchmarkMain(int argc, char** argv, std::initializer_list<WorldShape> shapes) {
  if (argc >= 2 && std::strcmp(argv[1], "--world") == 0) {
    for (const WorldShape& shape : shapes) {
      if (argc == 4 && shape.name == argv[2]) {
        const std::string world = shape.generate(std::atoi(argv[3]));
        return std::fwrite(world.data(), 1, world.size(), stdout) == world.size() && std::fflush(stdout) == 0 ? 0 : 1;
      }
    }
    std::fprintf(stderr, "usage: %s --world SHAPE COUNT; shapes:", argv[0]);
    for (const WorldShape& shape : shapes)
      std::fprintf(stderr, " %.*s", static_cast<int>(shape.name.size()), shape.name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
