#include "platform/privacy_consent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "platform/testing.h"

namespace platform::privacy_consent {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view kAudio = "kTCCServiceAudioCapture";

bool requestAndWait(std::string_view service) {
  std::promise<bool> answered;
  request(service, [&](bool granted) { answered.set_value(granted); });
  return answered.get_future().get();
}

std::string world(std::string_view consent) {
  return std::string(R"({"privacyConsent": {"services": {"kTCCServiceAudioCapture": )") + std::string(consent) + "}}}";
}

TEST(PrivacyConsentTest, PreflightGivesTheStoredValue) {
  struct Case {
    std::string world;
    std::int32_t value;
  };
  const Case cases[] = {
      {"{}", 0},
      {world("{}"), 0},
      {world(R"({"preflight": 1})"), 1},
      {world(R"({"preflight": -2147483648})"), -2147483648},
      {world(R"({"preflight": 2147483647})"), 2147483647},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld w(c.world);
    EXPECT_EQ(preflight(kAudio), c.value) << c.world;
  }
  testing::ScopedWorld w(world(R"({"preflight": 1})"));
  EXPECT_EQ(preflight("kTCCServiceMicrophone"), 0);  // a service the store does not list
}

TEST(PrivacyConsentTest, OnlyAnUndeterminedServiceTakesTheUsersAnswerWhichThenStands) {
  struct Case {
    const char* consent;
    bool granted;
    std::int32_t after;
  };
  const Case cases[] = {
      {R"({"preflight": 2, "answer": true})", true, 0},
      {R"({"preflight": -1, "answer": false})", false, 1},
      {R"({"preflight": 2})", true, 0},
      {R"({"preflight": 1, "answer": true})", false, 1},
      {R"({"preflight": 0, "answer": false})", true, 0},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld w(world(c.consent));
    EXPECT_EQ(requestAndWait(kAudio), c.granted) << c.consent;
    EXPECT_EQ(preflight(kAudio), c.after) << c.consent;
    EXPECT_EQ(requestAndWait(kAudio), c.granted) << c.consent;
  }
}

TEST(PrivacyConsentTest, TheJournalRecordsEachCall) {
  testing::ScopedWorld w(R"({"privacyConsent": {"framework": "missing"}})");
  testing::JournalCapture journal;
  preflight(kAudio);
  requestAndWait(kAudio);
  frameworkLoadPath("/System/Library/PrivateFrameworks/TCC.framework/TCC");
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"consentPreflight","service":"kTCCServiceAudioCapture"})",
                          R"({"op":"consentRequest","service":"kTCCServiceAudioCapture"})",
                          R"({"op":"frameworkPath","path":"/System/Library/PrivateFrameworks/TCC.framework/TCC"})"));
}

TEST(PrivacyConsentTest, PathsTheSystemDoesNotHoldComeBackUnchanged) {
  struct Case {
    const char* world;
    const char* path;
  };
  const Case cases[] = {
      {R"({"privacyConsent": {"framework": "missing"}})", "/System/Library/PrivateFrameworks/TCC.framework/TCC"},
      {"{}", "/System/Library/PrivateFrameworks/Nothing.framework/Nothing"},
      {"{}", "System/Library/PrivateFrameworks/TCC.framework/TCC"},
      {"{}", ""},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld w(c.world);
    EXPECT_EQ(frameworkLoadPath(c.path), c.path) << c.world;
  }
}

TEST(PrivacyConsentTest, MalformedSectionsNameThePlace) {
  struct Case {
    std::string world;
    const char* message;
  };
  const Case cases[] = {
      {R"({"privacyConsent": []})", "at /privacyConsent: must be an object"},
      {R"({"privacyConsent": {"framework": "gone"}})", "at /privacyConsent/framework: must be installed, missing"},
      {R"({"privacyConsent": {"framework": false}})", "at /privacyConsent/framework: must be installed, missing"},
      {R"({"privacyConsent": {"services": []}})", "at /privacyConsent/services: must be an object"},
      {R"({"privacyConsent": {"services": {"a/b": 0}}})", "at /privacyConsent/services/a~1b: must be an object"},
      {world(R"({"preflight": 2147483648})"), "/kTCCServiceAudioCapture/preflight: must be a whole number within 32"},
      {world(R"({"preflight": -2147483649})"), "/kTCCServiceAudioCapture/preflight: must be a whole number within 32"},
      {world(R"({"preflight": 1.5})"), "/kTCCServiceAudioCapture/preflight: must be a whole number within 32"},
      {world(R"({"preflight": "0"})"), "/kTCCServiceAudioCapture/preflight: must be a whole number within 32"},
      {world(R"({"answer": "yes"})"), "/kTCCServiceAudioCapture/answer: must be true or false"},
  };
  for (const Case& c : cases) {
    try {
      World::parse(c.world, "w");
      ADD_FAILURE() << c.world;
    } catch (const WorldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.world;
    }
  }
}

}  // namespace
}  // namespace platform::privacy_consent
