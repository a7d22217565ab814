#include "audio/processAudioTap/transcription.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio::process_audio_tap {
namespace {

using platform::testing::ScopedWorld;

TEST(TranscriptionLineTest, CompactWithTheSlashEscapedAndUtf8Kept) {
  EXPECT_EQ(transcriptionLine("and/or caf\u00e9 \"x\"\n", false, 1736937000.5),
            "{\"type\":\"transcription\",\"text\":\"and\\/or caf\u00e9 \\\"x\\\"\\n\",\"isFinal\":false,"
            "\"timestamp\":1736937000.5}");
  EXPECT_EQ(transcriptionLine("", true, 0), R"({"type":"transcription","text":"","isFinal":true,"timestamp":0})");
}

TEST(SpeechPermissionTest, OnlyAuthorizedCounts) {
  struct Case {
    std::string status;
    bool granted;
  };
  for (const Case& c :
       std::vector<Case>{{"authorized", true}, {"notDetermined", false}, {"denied", false}, {"restricted", false}}) {
    ScopedWorld w(R"({"authorization": {"speechRecognition": {"status": ")" + c.status +
                  R"(", "answer": "authorized"}}})");
    EXPECT_EQ(checkSpeechPermission(), c.granted) << c.status;
  }
}

// The platform reuses its I/O buffers for the next cycle; what the recogniser holds must still
// be the audio of the cycle it was given.
TEST(FeedRecognizerTest, TheRecogniserGetsSamplesOfItsOwn) {
  ScopedWorld w("{}");
  auto format = platform::av::Format::make(platform::av::CommonFormat::float32, 100, 1, /*interleaved=*/false);
  RecordingState state;
  auto request = std::make_shared<platform::speech::Request>();
  state.recognitionRequest = request;
  state.shouldTranscribe = true;
  std::vector<float> platformBuffer(4);
  platform::core_audio::AudioBufferList list;
  list.buffers.push_back({1, 16, platformBuffer.data()});
  for (float cycle : {0.25f, 0.5f}) {
    std::fill(platformBuffer.begin(), platformBuffer.end(), cycle);
    feedRecognizer(state, format, list);
  }
  std::fill(platformBuffer.begin(), platformBuffer.end(), -1.0f);
  const auto held = request->recentBuffers();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0]->frameLength(), 4u);
  EXPECT_EQ(held[0]->floatChannelData(0)[3], 0.25f);
  EXPECT_EQ(held[1]->floatChannelData(0)[0], 0.5f);
}

TEST(FeedRecognizerTest, NothingIsFedOnceTheRequestIsGone) {
  ScopedWorld w("{}");
  auto format = platform::av::Format::make(platform::av::CommonFormat::float32, 100, 1, /*interleaved=*/false);
  RecordingState state;
  auto request = std::make_shared<platform::speech::Request>();
  state.recognitionRequest = request;
  std::vector<float> samples(4, 0.1f);
  platform::core_audio::AudioBufferList list;
  list.buffers.push_back({1, 16, samples.data()});
  feedRecognizer(state, format, list);  // transcription not switched on
  EXPECT_TRUE(request->recentBuffers().empty());
  state.shouldTranscribe = true;
  // The clean-up takes the request away.
  EXPECT_EQ(platform::testing::stdoutOf([&] { state.cleanup(); }), "Cleaning up resources...\nCleanup complete\n");
  feedRecognizer(state, format, list);
  EXPECT_TRUE(request->recentBuffers().empty());
}

}  // namespace
}  // namespace audio::process_audio_tap
