#include "audio/captureConsentCheck/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio::capture_consent_check {
namespace {

using ::testing::ElementsAreArray;

// What each run asks of the platform: the framework from its versioned path, then only the
// function its command needs (the lines themselves are in the end-to-end cases).
TEST(CaptureConsentCheckTest, EachRunCallsOnlyWhatItNeeds) {
  const std::string path =
      R"({"op":"frameworkPath","path":"/System/Library/PrivateFrameworks/TCC.framework/Versions/A/TCC"})";
  const std::string preflight = R"({"op":"consentPreflight","service":"kTCCServiceAudioCapture"})";
  const std::string request = R"({"op":"consentRequest","service":"kTCCServiceAudioCapture"})";
  struct Case {
    std::vector<std::string> args;
    const char* framework;
    std::string line;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{}, "installed", std::string(kUnknownLine), {path, preflight}},
      {{"request"}, "installed", std::string(kGrantedLine), {path, request}},
      {{"request", "extra"}, "installed", std::string(kGrantedLine), {path, request}},
      {{"REQUEST"}, "installed", std::string(kUnknownLine), {path, preflight}},
      {{"request"}, "missing", std::string(kRequestMissingLine), {path}},
      {{}, "withoutPreflight", std::string(kPreflightMissingLine), {path}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framework + (c.args.empty() ? std::string() : " " + c.args[0]));
    platform::testing::ScopedWorld world(std::string(R"({"privacyConsent": {"framework": ")") + c.framework +
                                         R"(", "services": {"kTCCServiceAudioCapture": {"preflight": 3}}}})");
    platform::testing::JournalCapture journal;
    std::vector<std::string> args = {"captureConsentCheck"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(platform::testing::runCapturing(run, args), c.line + "\n");
    EXPECT_THAT(journal.lines(), ElementsAreArray(c.calls));
  }
}

}  // namespace
}  // namespace audio::capture_consent_check
