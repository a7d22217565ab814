#include "audio/micRelay/sample_chunker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace audio::mic_relay {
namespace {

TEST(SamplesPerChunkFor, ATenthOfTheRateAtLeastOne) {
  struct Case {
    double rate;
    std::size_t samples;
  } cases[] = {
      {48000, 4800},
      {44100, 4410},
      {11025, 1102},
      {16000.9, 1600},
      {10, 1},
      {9.99, 1},
      {0, 1},
      {-48000, 1},
      {std::nan(""), 1},
      {std::numeric_limits<double>::infinity(), 1},
      {1e300, 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(samplesPerChunkFor(c.rate), c.samples) << c.rate;
}

TEST(ChunkPeak, LargestMagnitudeWithTheMostNegativeAsTheMostPositive) {
  struct Case {
    std::vector<std::int16_t> samples;
    int peak;
  } cases[] = {{{}, 0}, {{0, 0}, 0}, {{5, -7, 3}, 7}, {{-32768}, 32767}, {{32767, -32767}, 32767}, {{99, -99}, 99}};
  for (const Case& c : cases) EXPECT_EQ(chunkPeak(c.samples), c.peak);
}

// What the chunker wrote, in order: "chunk <size> <first sample>" or a diagnostic's text.
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::vector<std::int16_t>> chunks;
  ChunkerOutput output() {
    return {
        [this](std::span<const std::int16_t> chunk, double rate) {
          events.push_back("chunk " + std::to_string(chunk.size()) + " at " + std::to_string(static_cast<int>(rate)));
          chunks.emplace_back(chunk.begin(), chunk.end());
        },
        [this](std::string_view line) { events.emplace_back(line); }};
  }
};

std::vector<std::int16_t> counting(std::size_t n, std::int16_t from = 0) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(from + static_cast<std::int16_t>(i % 1000));
  return v;
}

TEST(SampleChunker, CutsWholeChunksInOrderAndKeepsTheRest) {
  Recorder r;
  SampleChunker chunker(r.output());
  chunker.add(counting(10000), 48000, 4800);
  EXPECT_EQ(r.chunks.size(), 2u);
  EXPECT_EQ(chunker.waiting(), 400u);
  chunker.add(counting(4400, 7), 48000, 4800);
  ASSERT_EQ(r.chunks.size(), 3u);
  EXPECT_EQ(chunker.waiting(), 0u);
  // The third chunk is the 400 left over, then the new samples.
  const std::vector<std::int16_t> all = [] {
    std::vector<std::int16_t> v = counting(10000);
    const std::vector<std::int16_t> more = counting(4400, 7);
    v.insert(v.end(), more.begin(), more.end());
    return v;
  }();
  for (std::size_t c = 0; c < 3; ++c)
    EXPECT_TRUE(std::equal(r.chunks[c].begin(), r.chunks[c].end(), all.begin() + static_cast<std::ptrdiff_t>(c * 4800)))
        << "chunk " << c;
  EXPECT_EQ(r.events.front(), "chunk 4800 at 48000");
}

TEST(SampleChunker, AnEmptyListChangesNothing) {
  Recorder r;
  SampleChunker chunker(r.output());
  chunker.add(counting(10), 48000, 4800);
  chunker.add({}, 48000, 4800);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(chunker.waiting(), 10u);
  EXPECT_EQ(chunker.chunkCounter(), 0);
}

TEST(SampleChunker, LevelLineBeforeEveryTenthChunk) {
  Recorder r;
  SampleChunker chunker(r.output());
  std::vector<std::int16_t> loud(4800 * 30, 12);
  loud[4800 * 9 + 17] = -5123;  // chunk 10
  loud[4800 * 29] = -32768;     // chunk 30
  chunker.add(std::move(loud), 48000, 4800);
  ASSERT_EQ(r.events.size(), 33u);
  EXPECT_EQ(r.events[9], "Chunk 10: maxAmp=5123, samples=4800");
  EXPECT_EQ(r.events[10], "chunk 4800 at 48000");
  EXPECT_EQ(r.events[20], "Chunk 20: maxAmp=12, samples=4800");
  EXPECT_EQ(r.events[31], "Chunk 30: maxAmp=32767, samples=4800");
  EXPECT_EQ(r.events[32], "chunk 4800 at 48000");
}

constexpr char kNearSilence[] =
    "\u26a0\ufe0f Near-silence detected for 50 chunks (maxAmp < 100). VoiceProcessingIO may have failed to initialize "
    "correctly.";

// The chunk numbers after which the warning came, for chunks of one sample with these peaks.
std::vector<int> warningsFor(const std::vector<std::int16_t>& peaks) {
  Recorder r;
  SampleChunker chunker(r.output());
  chunker.add(std::vector<std::int16_t>(peaks), 10, 1);
  std::vector<int> at;
  int chunk = 0;
  for (const std::string& e : r.events) {
    if (e.rfind("chunk ", 0) == 0) ++chunk;
    if (e == kNearSilence) at.push_back(chunk + 1);  // it comes before its chunk's line
  }
  return at;
}

TEST(SampleChunker, NearSilenceWarningAfterFiftyQuietChunksInARow) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> peaks;
    std::vector<int> warnings;
  };
  std::vector<std::int16_t> quiet100(100, 99), reset(120, 0), fortyNine(49, -99);
  reset[30] = 100;  // the loud chunk starts the count again
  fortyNine.push_back(100);
  const Case cases[] = {{"a hundred quiet chunks", quiet100, {50, 100}},
                        {"reset by a chunk at 100", reset, {81}},
                        {"forty-nine then loud", fortyNine, {}}};
  for (const Case& c : cases) EXPECT_EQ(warningsFor(c.peaks), c.warnings) << c.name;
}

TEST(SampleChunker, LevelLineThenWarningThenChunk) {
  Recorder r;
  SampleChunker chunker(r.output());
  chunker.add(std::vector<std::int16_t>(50, 0), 10, 1);
  ASSERT_EQ(r.events.size(), 50u + 5u + 1u);
  EXPECT_EQ(r.events[r.events.size() - 3], "Chunk 50: maxAmp=0, samples=1");
  EXPECT_EQ(r.events[r.events.size() - 2], kNearSilence);
  EXPECT_EQ(r.events.back(), "chunk 1 at 10");
}

TEST(SampleChunker, ResetDropsTheUnfinishedChunkAndCountsAfresh) {
  Recorder r;
  SampleChunker chunker(r.output());
  chunker.add(counting(4800 * 9 + 100), 48000, 4800);
  chunker.reset();
  EXPECT_EQ(chunker.waiting(), 0u);
  chunker.add(counting(4800 * 10), 48000, 4800);
  // Nine before, ten after: the level line comes with the tenth chunk after the reset.
  EXPECT_EQ(r.chunks.size(), 19u);
  EXPECT_EQ(r.events[r.events.size() - 2].rfind("Chunk 10: ", 0), 0u);
  EXPECT_EQ(r.chunks[9][0], 0);  // the 100 samples left over were dropped
}

}  // namespace
}  // namespace audio::mic_relay
