#include "audio/audio-capture-consent/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/testing.h"

namespace audio::audio_capture_consent {
namespace {

using ::testing::ElementsAreArray;

TEST(AudioCaptureConsentTest, PreflightValuesAndTheirMessages) {
  struct Case {
    std::int32_t value;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {0, "granted", "TCCAccessPreflight result: 0 (granted)"},
      {1, "denied", "TCCAccessPreflight result: 1 (denied)"},
      {2, "undetermined", "TCCAccessPreflight result: 2 (undetermined)"},
      {-1, "undetermined", "TCCAccessPreflight result: -1 (undetermined)"},
      {std::numeric_limits<std::int32_t>::min(), "undetermined",
       "TCCAccessPreflight result: -2147483648 (undetermined)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preflightText(c.value), c.text);
    EXPECT_EQ(preflightMessage(c.value), c.message);
  }
  EXPECT_EQ(unknownCommandMessage("CHECK"), "Unknown command: CHECK. Use 'check', 'request', or 'auto'.");
}

// What each command asks of the framework, beyond its lines (the end-to-end cases show those).
TEST(AudioCaptureConsentTest, EachCommandCallsOnlyWhatItNeeds) {
  const std::string path = R"({"op":"frameworkPath","path":"/System/Library/PrivateFrameworks/TCC.framework/TCC"})";
  const std::string preflight = R"({"op":"consentPreflight","service":"kTCCServiceAudioCapture"})";
  const std::string request = R"({"op":"consentRequest","service":"kTCCServiceAudioCapture"})";
  struct Case {
    std::string command;
    std::int32_t stored;
    int status;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"check", 2, 0, {path, preflight}},
      {"request", 2, 0, {path, request}},
      {"auto", 0, 0, {path, preflight}},
      {"auto", 1, 0, {path, preflight, request}},
      {"", 2, 0, {path, preflight, request}},  // no argument: auto
      {"Auto", 2, 1, {path}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    platform::testing::ScopedWorld world(
        R"({"privacyConsent": {"services": {"kTCCServiceAudioCapture": {"preflight": )" + std::to_string(c.stored) +
        "}}}}");
    platform::testing::JournalCapture journal;
    std::vector<std::string> args = {"audio-capture-consent"};
    if (!c.command.empty()) args.push_back(c.command);
    platform::testing::runCapturing(run, args, c.status);
    EXPECT_THAT(journal.lines(), ElementsAreArray(c.calls));
  }
}

}  // namespace
}  // namespace audio::audio_capture_consent
