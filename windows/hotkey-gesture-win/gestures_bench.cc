// The keyboard hook's own work per event: the platform removes a hook that keeps it waiting, and
// every keystroke on the desktop passes through it. The lines go to a sink that keeps only their
// count; the clock is the real monotonic clock, as in the hook.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "windows/hotkey-gesture-win/gestures.h"

namespace wintools::hotkey_gesture {
namespace {

struct Event {
  KeyAction action;
  std::uint32_t vk;
};

constexpr std::uint32_t kTracked[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C, 0x14};

void runEvents(benchmark::State& state, const std::vector<Event>& events) {
  std::size_t lines = 0;
  GestureTracker tracker([] { return std::chrono::steady_clock::now(); }, [&](std::string_view) { ++lines; });
  // Every tracked key used once, so every walk visits all nine entries, as after a while of use.
  for (std::uint32_t vk : kTracked) {
    tracker.onKeyEvent(KeyAction::down, vk);
    tracker.onKeyEvent(KeyAction::up, vk);
  }
  lines = 0;
  for (auto _ : state)
    for (const Event& e : events) tracker.onKeyEvent(e.action, e.vk);
  const double handled = static_cast<double>(state.iterations()) * static_cast<double>(events.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(handled));
  state.counters["us_per_event"] =
      benchmark::Counter(handled / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["lines_per_event"] = static_cast<double>(lines) / handled;
}

// Typing: letters, none of them tracked, each still walking the nine entries twice.
void BM_UntrackedKeys(benchmark::State& state) {
  runEvents(state, {{KeyAction::down, 0x41}, {KeyAction::up, 0x41}, {KeyAction::down, 0x42}, {KeyAction::up, 0x42}});
}

// A press and release of each tracked key; caps lock prints two lines per press.
void BM_AllTrackedKeys(benchmark::State& state) {
  std::vector<Event> events;
  for (std::uint32_t vk : kTracked) {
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
}  // namespace wintools::hotkey_gesture

BENCHMARK_MAIN();
