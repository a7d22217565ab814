#include "audio/common/chunk_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/common/number_text.h"
#include "audio/common/stop_line.h"
#include "platform/testing.h"
#include "shared/json/writer.h"

namespace audio {
namespace {

std::span<const unsigned char> bytesOf(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(Base64Test, StandardAlphabetWithPadding) {
  struct Case {
    std::string bytes, text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},  // the last two letters of the alphabet
      {std::string(3, '\0'), "AAAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64(bytesOf(c.bytes)), c.text) << c.text;
}

TEST(ChunkLineTest, SamplesAreLittleEndianSigned16) {
  const std::vector<std::int16_t> samples = {-2, 1, -32768, 32767};
  EXPECT_EQ(littleEndianBytes(samples), std::string("\xFE\xFF\x01\x00\x00\x80\xFF\x7F", 8));
}

// The payload of one line: the text between "data":" and the next quote.
std::string dataOf(const std::string& line) {
  const std::string key = "\"data\":\"";
  const auto from = line.find(key) + key.size();
  return line.substr(from, line.find('"', from) - from);
}

TEST(ChunkLineTest, PayloadLengthFollowsTheChunk) {
  struct Case {
    std::size_t samples;
    std::size_t characters;
    std::size_t equalsSigns;
  };
  const std::vector<Case> cases = {{4800, 12800, 0}, {4410, 11760, 0}, {1102, 2940, 1}, {1, 4, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    const std::vector<std::int16_t> chunk(c.samples, 0);
    const auto line = audioChunkLine(chunk, 48000, 1.5);
    ASSERT_TRUE(line);
    const std::string data = dataOf(*line);
    EXPECT_EQ(data.size(), c.characters) << c.samples;
    EXPECT_EQ(static_cast<std::size_t>(std::count(data.begin(), data.end(), '=')), c.equalsSigns) << c.samples;
  }
  const std::vector<std::int16_t> silence(4800, 0);
  EXPECT_EQ(dataOf(*audioChunkLine(silence, 48000, 0)), std::string(12800, 'A'));
}

TEST(ChunkLineTest, OneCompactObjectWithTheSlashEscaped) {
  // 0xFBFF then 0xFF..: base64 "+/+/" carries slashes.
  const std::vector<std::int16_t> chunk = {static_cast<std::int16_t>(0xFFFB), static_cast<std::int16_t>(0xFFBF)};
  EXPECT_EQ(audioChunkLine(chunk, 48000, 1736937000.25),
            R"({"type":"audio","data":"+\/+\/\/w==","sampleRate":48000,"timestamp":1736937000.25})");
}

// The line is written straight; it must be what the compact writer makes of the same object.
TEST(ChunkLineTest, TheSameTextAsTheCompactWriter) {
  std::vector<std::int16_t> ramp(4801);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 2749);
  struct Case {
    std::size_t samples;
    double rate, timestamp;
  };
  const std::vector<Case> cases = {{4800, 48000, 1736937000.25},
                                   {4801, 44100.5, 0.1},
                                   {1, 1e21, -0.0},
                                   {2, 5e-324, 1736937000.2499998},
                                   {0, 0, 1e-7}};
  for (const Case& c : cases) {
    const std::span<const std::int16_t> chunk(ramp.data(), c.samples);
    json::Value line = json::Value::object();
    line["type"] = "audio";
    const std::string bytes = littleEndianBytes(chunk);
    line["data"] = base64({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    line["sampleRate"] = c.rate;
    line["timestamp"] = c.timestamp;
    EXPECT_EQ(audioChunkLine(chunk, c.rate, c.timestamp), json::writeCompact(line)) << c.samples << " " << c.rate;
  }
}

// An instant that a double holds exactly comes out exactly, not a rounding step below it.
TEST(ChunkLineTest, TheTimestampIsTheClocksInstant) {
  struct Case {
    const char* now;
    double seconds;
  } cases[] = {{"2025-01-15T10:30:00.250Z", 1736937000.25},
               {"2025-01-15T10:30:00.000Z", 1736937000},
               {"1969-12-31T23:59:59.500Z", -0.5}};
  for (const Case& c : cases) {
    platform::testing::ScopedWorld world(std::string(R"({"now": ")") + c.now + "\"}");
    EXPECT_EQ(secondsSince1970(), c.seconds) << c.now;
  }
}

TEST(ChunkLineTest, NoLineForARateOrTimeThatIsNotFinite) {
  const std::vector<std::int16_t> chunk = {1};
  EXPECT_FALSE(audioChunkLine(chunk, std::numeric_limits<double>::quiet_NaN(), 0));
  EXPECT_FALSE(audioChunkLine(chunk, 48000, std::numeric_limits<double>::infinity()));
}

TEST(RateTextTest, ShortestDecimalWithAFractionNeverAnExponent) {
  struct Case {
    double rate;
    const char* text;
  };
  const Case cases[] = {
      {48000, "48000.0"},
      {44100.5, "44100.5"},
      {11025, "11025.0"},
      {0.1, "0.1"},
      {117.5, "117.5"},
      {22050.5, "22050.5"},
      {100000, "100000.0"},
      {1000000, "1000000.0"},
      {1e21, "1000000000000000000000.0"},
      {0.00001, "0.00001"},
      {0, "0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rateText(c.rate), c.text) << c.text;
    EXPECT_EQ(std::stod(rateText(c.rate)), c.rate) << c.text;
  }
}

TEST(StopLineTest, StopOnceTrimmedAndLowerCased) {
  struct Case {
    std::string line;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"stop", true},      {"STOP", true},   {"  Stop\t", true}, {"stop\r\n", true}, {"\u00a0stop\u2028", true},
      {"stop now", false}, {"s top", false}, {"", false},        {"stopp", false},   {"\u017ftop", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isStopLine(c.line), c.stops) << c.line;
}

}  // namespace
}  // namespace audio
