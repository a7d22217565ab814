// What micRelay's own work costs: the processor time to cut and encode one second of 48 kHz
// audio into chunk lines, and the line delay, from the hand-over of the samples that complete a
// chunk to the moment its line is built on the sample queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "audio/common/chunk_line.h"
#include "audio/micRelay/microphone_streamer.h"
#include "platform/testing.h"

namespace audio::mic_relay {
namespace {

constexpr std::size_t kRate = 48000, kCycle = 512;

std::vector<std::int16_t> cycle(std::size_t k) {
  std::vector<std::int16_t> v(kCycle);
  for (std::size_t i = 0; i < kCycle; ++i) v[i] = static_cast<std::int16_t>(((k * kCycle + i) * 37) % 20000 - 10000);
  return v;
}

// One second of audio in I/O cycles through the chunker, each chunk encoded as its line.
void BM_SecondOfAudio(benchmark::State& state) {
  std::size_t bytes = 0;
  SampleChunker chunker({[&bytes](std::span<const std::int16_t> chunk, double rate) {
                           if (auto line = audioChunkLine(chunk, rate, 1736937000.25)) bytes += line->size();
                         },
                         [](std::string_view) {}});
  for (auto _ : state) {
    for (std::size_t k = 0; k < kRate / kCycle + 1; ++k) chunker.add(cycle(k), kRate, kRate / 10);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["cpu_per_audio_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SecondOfAudio)->Unit(benchmark::kMillisecond);

// The delay of one line: the last cycle of a chunk handed over from a capture thread, to the line.
void BM_LineDelay(benchmark::State& state) {
  platform::testing::ScopedWorld world(R"({})");
  std::mutex mutex;
  std::condition_variable built;
  std::size_t lines = 0;
  StreamerOutput out{[](std::string_view) {}, [](std::string_view) {},
                     [&](std::span<const std::int16_t> chunk, double rate) {
                       auto line = audioChunkLine(chunk, rate, 1736937000.25);
                       benchmark::DoNotOptimize(line);
                       std::lock_guard<std::mutex> g(mutex);
                       ++lines;
                       built.notify_all();
                     }};
  auto streamer = std::make_shared<MicrophoneStreamer>(out);
  // 4800 samples a chunk: nine cycles and a part, then the cycle that completes it.
  const std::vector<std::int16_t> lead(4800 - kCycle), last(kCycle);
  for (auto _ : state) {
    state.PauseTiming();
    streamer->processCapturedSamples(lead);
    state.ResumeTiming();
    std::unique_lock<std::mutex> lock(mutex);
    const std::size_t before = lines;
    lock.unlock();
    streamer->processCapturedSamples(last);
    lock.lock();
    built.wait(lock, [&] { return lines > before; });
  }
}
BENCHMARK(BM_LineDelay)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace audio::mic_relay

BENCHMARK_MAIN();
