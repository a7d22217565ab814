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

// Round trips to the platform made by one call of `run`: single and batched reads alike (with a
// read snapshot, the first read of a declared attribute fetches all of them in one).
template <typename Run>
std::size_t countRoundTrips(Run&& run) {
  platform::testing::JournalCapture journal;
  std::forward<Run>(run)();
  std::size_t trips = 0;
  for (const std::string& line : journal.lines())
    if (line.find(R"("op":"read")") != std::string::npos || line.find(R"("op":"readMultiple")") != std::string::npos)
      ++trips;
  return trips;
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
