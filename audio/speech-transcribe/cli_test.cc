#include "audio/speech-transcribe/cli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace audio::speech_transcribe {
namespace {

TEST(OutputLine, CompactWithTheSlashEscapedAndOtherTextAsItIs) {
  struct Case {
    const char* error;
    const char* transcript;
    const char* line;
  } cases[] = {
      {"", "", R"({"error":"","transcript":""})"},
      {"Microphone access denied", "", R"({"error":"Microphone access denied","transcript":""})"},
      {"", "either/or", R"({"error":"","transcript":"either\/or"})"},
      {"", "caf\u00e9 \"quoted\"", "{\"error\":\"\",\"transcript\":\"caf\u00e9 \\\"quoted\\\"\"}"},
      {"", "line\nbreak", R"({"error":"","transcript":"line\nbreak"})"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> line = outputLine(c.error, c.transcript);
    ASSERT_TRUE(line) << c.transcript;
    EXPECT_EQ(*line, c.line);
    EXPECT_EQ(nlohmann::json::parse(*line)["transcript"], c.transcript);
  }
}

}  // namespace
}  // namespace audio::speech_transcribe
