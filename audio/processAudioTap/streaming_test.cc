#include "audio/processAudioTap/streaming.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace audio::process_audio_tap {
namespace {

using ::testing::ElementsAre;

TEST(SamplesPerChunkTest, ATenthOfTheRateOrNoFormat) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double rate;
    std::optional<std::uint32_t> samples;
  };
  const std::vector<Case> cases = {
      {48000, 4800},
      {44100, 4410},
      {11025, 1102},
      {10, 1},
      {100.9, 10},
      {9.99, std::nullopt},  // no whole sample per chunk
      {0, std::nullopt},
      {-48000, std::nullopt},
      {nan, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {42949672950.0, 4294967295u},
      {42949672960.0, std::nullopt},  // the tenth past 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(samplesPerChunkFor(c.rate), c.samples) << c.rate;
}

TEST(ChunkLevelTest, MagnitudesWithTheMostNegativeCountedAsTheMostPositive) {
  struct Case {
    std::vector<std::int16_t> chunk;
    int maxAmp;
    std::int64_t avgAmp;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, 0, 0},
      {{-32768, 0}, 32767, 16383},
      {{-3, 4, 0}, 4, 2},  // 7 / 3 cut toward zero
      {{32767, 32767, 32767, -32768}, 32767, 32767},
  };
  for (const Case& c : cases) {
    const Level level = chunkLevel(c.chunk);
    EXPECT_EQ(level.maxAmp, c.maxAmp);
    EXPECT_EQ(level.avgAmp, c.avgAmp);
  }
}

// What the accumulator produced, in order: "chunk <n samples> <first sample>", progress lines,
// "wav <n samples> <rate> <path>".
struct Recorded {
  std::vector<std::string> events;
  std::vector<std::vector<std::int16_t>> chunks;
  std::vector<std::int16_t> wav;
  bool wavWritten = true;  // what the file write reports

  AccumulatorOutput output() {
    return {
        [this](std::span<const std::int16_t> chunk, double rate) {
          events.push_back("chunk " + std::to_string(chunk.size()) + " at " + std::to_string(static_cast<int>(rate)));
          chunks.emplace_back(chunk.begin(), chunk.end());
        },
        [this](std::string_view line) { events.emplace_back(line); },
        [this](std::span<const std::int16_t> samples, std::int64_t rate, const std::string& path) {
          events.push_back("wav " + std::to_string(samples.size()) + " " + std::to_string(rate) + " " + path);
          wav.assign(samples.begin(), samples.end());
          return wavWritten;
        }};
  }
  std::size_t count(std::string_view prefix) const {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
  }
};

std::vector<std::int16_t> ramp(std::size_t n, std::int16_t from) {
  std::vector<std::int16_t> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST(SampleAccumulatorTest, CyclesOf512FramesAt48kHz) {
  Recorded r;
  SampleAccumulator acc(48000, 4800, r.output());
  for (int cycle = 1; cycle <= 9; ++cycle) acc.add(ramp(512, static_cast<std::int16_t>(cycle)));
  EXPECT_TRUE(r.events.empty());  // 4608 samples: no chunk yet
  acc.add(ramp(512, 10));
  // The tenth cycle completes the first chunk and leaves 320 samples waiting.
  ASSERT_THAT(r.events, ElementsAre("chunk 4800 at 48000"));
  EXPECT_EQ(r.chunks[0].front(), 1);
  EXPECT_EQ(r.chunks[0].back(), 10 + 511 - 320);
  acc.add(std::vector<std::int16_t>(4480, 0));
  EXPECT_EQ(r.chunks.size(), 2u);
  EXPECT_EQ(r.chunks[1].front(), 10 + 512 - 320);
}

TEST(SampleAccumulatorTest, OneListCanYieldSeveralChunks) {
  Recorded r;
  SampleAccumulator acc(100, 10, r.output());
  acc.add(ramp(35, 0));
  ASSERT_EQ(r.chunks.size(), 3u);
  EXPECT_EQ(r.chunks[2], ramp(10, 20));
  acc.add(ramp(5, 35));
  ASSERT_EQ(r.chunks.size(), 4u);
  EXPECT_EQ(r.chunks[3], ramp(10, 30));
}

TEST(SampleAccumulatorTest, LevelLineEveryTenthChunkAndTheSilenceWarningOnlyThere) {
  Recorded r;
  SampleAccumulator acc(100, 10, r.output());
  for (int i = 1; i <= 9; ++i) acc.add(std::vector<std::int16_t>(10, 0));  // silent, not tenth: no line
  std::vector<std::int16_t> tenth(10, 0);
  tenth[3] = -32768;
  tenth[4] = 5;
  acc.add(std::move(tenth));
  for (int i = 11; i <= 20; ++i) acc.add(std::vector<std::int16_t>(10, 0));
  EXPECT_EQ(r.count("chunk "), 20u);
  EXPECT_THAT(std::vector<std::string>(r.events.begin() + 9, r.events.begin() + 11),
              ElementsAre("Chunk 10: maxAmp=32767, avgAmp=3277, samples=10", "chunk 10 at 100"));
  EXPECT_THAT(
      std::vector<std::string>(r.events.end() - 3, r.events.end()),
      ElementsAre("Chunk 20: maxAmp=0, avgAmp=0, samples=10",
                  "\u26a0\ufe0f WARNING: Audio is silent (all zeros)! Check if browser process has active audio.",
                  "chunk 10 at 100"));
}

// At 48000 Hz the file is written during the 100th chunk, before its line, with 480000 samples.
TEST(SampleAccumulatorTest, DebugFileOnceDuringTheHundredthChunk) {
  Recorded r;
  SampleAccumulator acc(48000, 4800, r.output());
  for (int i = 0; i < 99; ++i) acc.add(std::vector<std::int16_t>(4800, static_cast<std::int16_t>(i)));
  EXPECT_EQ(r.count("wav "), 0u);
  acc.add(std::vector<std::int16_t>(4800, 99));
  ASSERT_THAT(
      std::vector<std::string>(r.events.end() - 4, r.events.end()),
      ElementsAre("Chunk 100: maxAmp=99, avgAmp=99, samples=4800", "wav 480000 48000 /tmp/meet_audio_debug.wav",
                  "DEBUG: Saved 10 seconds of audio to /tmp/meet_audio_debug.wav at 48000.0Hz", "chunk 4800 at 48000"));
  EXPECT_EQ(r.wav.front(), 0);
  EXPECT_EQ(r.wav.back(), 99);
  for (int i = 0; i < 150; ++i) acc.add(std::vector<std::int16_t>(4800, 1));
  EXPECT_EQ(r.count("wav "), 1u);
  EXPECT_EQ(r.count("DEBUG: "), 1u);
}

// At 11025 Hz chunks of 1102 reach 110250 samples only with the 101st chunk, which carries the
// capture past the limit; the file holds exactly the first 110250.
TEST(SampleAccumulatorTest, DebugFileAt11025HzHoldsExactlyTenSeconds) {
  Recorded r;
  SampleAccumulator acc(11025, 1102, r.output());
  std::vector<std::int16_t> all;
  for (int i = 0; i < 100; ++i) {
    auto chunk = ramp(1102, static_cast<std::int16_t>(i * 7));
    all.insert(all.end(), chunk.begin(), chunk.end());
    acc.add(std::move(chunk));
  }
  EXPECT_EQ(r.count("wav "), 0u);
  auto last = ramp(1102, 3000);
  all.insert(all.end(), last.begin(), last.end());
  acc.add(std::move(last));
  ASSERT_EQ(r.count("wav "), 1u);
  EXPECT_EQ(r.count("DEBUG: Saved 10 seconds of audio to /tmp/meet_audio_debug.wav at 11025.0Hz"), 1u);
  all.resize(110250);
  EXPECT_EQ(r.wav, all);
}

// A file that could not be written has only the writer's own line: no saved line follows it.
TEST(SampleAccumulatorTest, NoSavedLineForADebugFileThatWasNotWritten) {
  Recorded r;
  r.wavWritten = false;
  SampleAccumulator acc(100, 10, r.output());
  for (int i = 0; i < 100; ++i) acc.add(std::vector<std::int16_t>(10, 1));
  EXPECT_EQ(r.count("wav "), 1u);
  EXPECT_EQ(r.count("DEBUG: "), 0u);
}

TEST(SampleAccumulatorTest, DroppedAudioIsOneLine) {
  Recorded r;
  SampleAccumulator acc(48000, 4800, r.output());
  acc.dropped(240000);
  EXPECT_THAT(r.events, ElementsAre("Dropped 5000 ms of audio: standard output is not keeping up"));
}

}  // namespace
}  // namespace audio::process_audio_tap
