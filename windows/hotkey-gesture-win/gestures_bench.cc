// The keyboard hook's own work per event: the platform removes a hook that keeps it waiting, and
// every keystroke on the desktop passes through it. The lines go to a sink that keeps only their
// count; the clock is the real monotonic clock, as in the hook.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "windows/hotkey-gesture-win/gestures.h"

namespace wintools::gesture {
namespace {

struct Event {
  KeyAction action;
  std::uint32_t vk;
};

void runEvents(benchmark::State& state, const std::vector<Event>& events) {
  std::size_t lines = 0;
  GestureTracker tracker([] { return std::chrono::steady_clock::now(); }, [&](std::string_view) { ++lines; });
  for (auto _ : state)
    for (const Event& e : events) tracker.onKeyEvent(e.action, e.vk);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
  state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * events.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["lines"] = static_cast<double>(lines);
}

// Typing: letters, none of them tracked.
void BM_UntrackedKeys(benchmark::State& state) {
  runEvents(state, {{KeyAction::down, 0x41}, {KeyAction::up, 0x41}, {KeyAction::down, 0x42}, {KeyAction::up, 0x42}});
}

// All nine tracked keys in use, so every walk visits nine entries; caps lock prints two lines
// per press.
void BM_AllTrackedKeys(benchmark::State& state) {
  std::vector<Event> events;
  for (std::uint32_t vk : {0xA0u, 0xA1u, 0xA2u, 0xA3u, 0xA4u, 0xA5u, 0x5Bu, 0x5Cu, 0x14u}) {
    events.push_back({KeyAction::down, vk});
    events.push_back({KeyAction::up, vk});
  }
  runEvents(state, events);
}

// The quick double press: each key pair prints one line.
void BM_DoublePresses(benchmark::State& state) {
  runEvents(state, {{KeyAction::down, 0xA0}, {KeyAction::up, 0xA0}, {KeyAction::down, 0xA0}, {KeyAction::up, 0xA0}});
}

BENCHMARK(BM_UntrackedKeys);
BENCHMARK(BM_AllTrackedKeys);
BENCHMARK(BM_DoublePresses);

}  // namespace
}  // namespace wintools::gesture

BENCHMARK_MAIN();
