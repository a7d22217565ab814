#include "audio/speechConsentCheck/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio::speech_consent_check {
namespace {

using ::testing::ElementsAre;

TEST(SpeechConsentCheckTest, EachAnswerAsTheUserOrTheSystemGivesIt) {
  struct Case {
    const char* microphone;
    const char* speech;
    const char* line;
  };
  const Case cases[] = {
      {R"({"status": "authorized"})", R"({"status": "authorized"})", R"({"microphone":true,"speech":true})"},
      {R"({"status": "authorized"})", R"({"status": "restricted"})", R"({"microphone":true,"speech":false})"},
      {R"({"status": "denied"})", R"({"status": "denied"})", R"({"microphone":false,"speech":false})"},
      {R"({"status": "restricted", "answer": "authorized"})", R"({"status": "authorized"})",
       R"({"microphone":false,"speech":true})"},
      {R"({"status": "notDetermined", "answer": "denied"})", R"({"status": "notDetermined", "answer": "authorized"})",
       R"({"microphone":false,"speech":true})"},
      {R"({"status": "notDetermined", "answer": "authorized"})",
       R"({"status": "notDetermined", "answer": "restricted"})", R"({"microphone":true,"speech":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.microphone) + " " + c.speech);
    platform::testing::ScopedWorld world(std::string(R"({"authorization": {"microphone": )") + c.microphone +
                                         R"(, "speechRecognition": )" + c.speech + "}}");
    EXPECT_EQ(platform::testing::runCapturing(run, {"speechConsentCheck", "ignored"}), std::string(c.line) + "\n");
  }
}

TEST(SpeechConsentCheckTest, TheMicrophoneIsAskedForFirst) {
  platform::testing::ScopedWorld world("{}");
  platform::testing::JournalCapture journal;
  platform::testing::stdoutOf(checkPermissions);
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"requestAuthorization","service":"microphone"})",
                                           R"({"op":"requestAuthorization","service":"speechRecognition"})"));
}

}  // namespace
}  // namespace audio::speech_consent_check
