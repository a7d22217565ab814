// stream-audio's own work per second of 48 kHz stereo audio: the I/O block (wrap, convert, copy,
// hand over) and the accumulator (chunks, level lines, chunk lines on standard output, which is
// quieted), in process CPU time; and the delay from the arrival of the cycle that ends a chunk
// to that chunk's line being written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/processAudioTap/streaming.h"
#include "platform/testing.h"

namespace {

namespace av = platform::av;
namespace ca = platform::core_audio;
using audio::process_audio_tap::SampleAccumulator;

constexpr double kRate = 48000;

struct Pipeline {
  std::shared_ptr<const av::Format> source =
      av::Format::make(av::CommonFormat::float32, kRate, 2, /*interleaved=*/false);
  std::shared_ptr<const av::Format> target = av::Format::make(av::CommonFormat::int16, kRate, 1, /*interleaved=*/true);
  std::unique_ptr<av::Converter> converter = av::Converter::make(source, target);
  std::shared_ptr<SampleAccumulator> accumulator =
      std::make_shared<SampleAccumulator>(kRate, 4800, audio::process_audio_tap::standardOutputs());
  audio::SampleQueue queue{[a = accumulator](std::vector<std::int16_t>&& s) { a->add(std::move(s)); }};
};

// Two channels of a tone, `frames` long, as the platform hands them over.
struct Cycle {
  std::vector<std::vector<float>> channels;
  ca::AudioBufferList list;
  explicit Cycle(std::uint32_t frames) : channels(2, std::vector<float>(frames)) {
    for (std::uint32_t f = 0; f < frames; ++f)
      channels[0][f] = channels[1][f] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * f / kRate));
    for (auto& c : channels) list.buffers.push_back({1, static_cast<std::uint32_t>(c.size() * 4), c.data()});
  }
};

// Standard output and error go to /dev/null, and the debug file to a folder of the bench's own,
// for the life of the object.
struct Quiet {
  int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  std::string folder = [] {
    char name[] = "/tmp/process_audio_tap_bench.XXXXXX";
    return std::string(::mkdtemp(name));
  }();
  platform::testing::ScopedWorld world{R"({"temporaryFolder": ")" + folder + R"("})"};
  Quiet() {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~Quiet() {
    std::fflush(stdout);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    std::filesystem::remove_all(folder);
  }
};

// One iteration: one second of audio in cycles of 512 frames (the platform's usual size).
void BM_StreamOneSecondOf48kHzStereo(benchmark::State& state) {
  Quiet quiet;
  Pipeline p;
  Cycle cycle(480);  // 100 cycles a second
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      audio::process_audio_tap::convertCycle(p.source, p.target, *p.converter, p.queue, cycle.list);
    p.queue.sync([] {});
  }
  state.SetLabel("CPU per second of audio");
}
BENCHMARK(BM_StreamOneSecondOf48kHzStereo)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// One iteration: a cycle that completes one chunk, until its line is written.
void BM_DelayFromChunkEndToItsLine(benchmark::State& state) {
  Quiet quiet;
  Pipeline p;
  Cycle cycle(4800);
  for (auto _ : state) {
    audio::process_audio_tap::convertCycle(p.source, p.target, *p.converter, p.queue, cycle.list);
    p.queue.sync([] {});
  }
  state.SetLabel("wall time per chunk");
}
BENCHMARK(BM_DelayFromChunkEndToItsLine)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
