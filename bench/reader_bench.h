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
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/testing.h"
#include "shared/program/run_main.h"

namespace bench {

// Attribute reads made by one call of `run`.
template <typename Run>
std::size_t countAttributeReads(Run&& run) {
  platform::testing::JournalCapture journal;
  std::forward<Run>(run)();
  std::size_t reads = 0;
  for (const std::string& line : journal.lines())
    if (line.find(R"("op":"read")") != std::string::npos) ++reads;
  return reads;
}

// The platform round trips of one call of `run`, from the journal: single reads, batched reads,
// and the attribute reads (single, or a slot of a batch) of a pair (element, attribute) that an
// earlier read of the call had already fetched.
struct RoundTrips {
  std::size_t reads = 0;
  std::size_t batches = 0;
  std::size_t repeated = 0;
};

template <typename Run>
RoundTrips countRoundTrips(Run&& run) {
  platform::testing::JournalCapture journal;
  std::forward<Run>(run)();
  RoundTrips trips;
  std::unordered_set<std::string> fetched;
  auto fetch = [&](std::string_view element, std::string_view attribute) {
    std::string key(element);
    key += '\n';
    key += attribute;
    if (!fetched.insert(std::move(key)).second) ++trips.repeated;
  };
  constexpr std::string_view kRead = R"({"op":"read","element":)";
  constexpr std::string_view kBatch = R"({"op":"readMultiple","element":)";
  for (const std::string& line : journal.lines()) {
    std::string_view rest(line);
    if (rest.starts_with(kRead)) {
      ++trips.reads;
      rest.remove_prefix(kRead.size());
      const auto split = rest.find(R"(,"attribute":)");
      std::string_view attribute = rest.substr(split + 13);
      attribute.remove_suffix(1);  // "}"
      fetch(rest.substr(0, split), attribute);
    } else if (rest.starts_with(kBatch)) {
      ++trips.batches;
      rest.remove_prefix(kBatch.size());
      const auto split = rest.find(R"(,"attributes":[)");
      const std::string_view element = rest.substr(0, split);
      std::string_view names = rest.substr(split + 15);
      names.remove_suffix(2);  // "]}"
      while (!names.empty()) {
        const auto comma = names.find(R"(",")");
        fetch(element, names.substr(0, comma == std::string_view::npos ? names.size() : comma + 1));
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 2);
      }
    }
  }
  return trips;
}

// Counters: round trips (single and batched reads) per element, and repeated reads.
inline void reportRoundTrips(benchmark::State& state, const platform::World& world, const RoundTrips& trips) {
  const double elements = static_cast<double>(world.elementCount());
  state.counters["round_trips_per_element"] = static_cast<double>(trips.reads + trips.batches) / elements;
  state.counters["repeated_reads"] = static_cast<double>(trips.repeated);
}

// Counters: messages, elements of the world, and reads per element.
inline void reportReadCost(benchmark::State& state, const platform::World& world, std::size_t reads,
                           std::int64_t messages) {
  const double elements = static_cast<double>(world.elementCount());
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["elements"] = elements;
  state.counters["reads_per_element"] = static_cast<double>(reads) / elements;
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
// standard output quieted, timed per run; counters as reportReadCost, from one run.
inline void benchmarkProgram(benchmark::State& state, program::Run run, const std::vector<std::string>& args,
                             std::int64_t messages) {
  auto once = [&] {
    QuietStdout quiet;
    benchmark::DoNotOptimize(run(args));
  };
  const std::size_t reads = countAttributeReads(once);
  for (auto _ : state) once();
  reportReadCost(state, platform::currentWorld(), reads, messages);
}

}  // namespace bench
