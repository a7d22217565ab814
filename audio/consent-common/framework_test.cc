#include "audio/consent-common/framework.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "platform/testing.h"

namespace audio::consent {
namespace {

using ::testing::HasSubstr;

constexpr const char* kTop = "/System/Library/PrivateFrameworks/TCC.framework/TCC";
constexpr const char* kVersioned = "/System/Library/PrivateFrameworks/TCC.framework/Versions/A/TCC";

std::string worldWith(std::string_view framework) {
  return std::string(R"({"privacyConsent": {"framework": ")") + std::string(framework) +
         R"(", "services": {"kTCCServiceAudioCapture": {"preflight": 7, "answer": false}}}})";
}

TEST(ConsentFrameworkTest, EachFormOfTheFrameworkLoadsWithItsFunctions) {
  struct Case {
    const char* framework;
    const char* path;
    bool loads;
    bool preflight;
    bool request;
  };
  const Case cases[] = {
      {"installed", kTop, true, true, true},
      {"installed", kVersioned, true, true, true},
      {"withoutPreflight", kTop, true, false, true},
      {"withoutRequest", kVersioned, true, true, false},
      {"missing", kTop, false, false, false},
      {"missing", kVersioned, false, false, false},
      {"installed", "/System/Library/PrivateFrameworks/TCC.framework/Versions/B/TCC", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.framework) + " " + c.path);
    platform::testing::ScopedWorld world(worldWith(c.framework));
    const OpenedFramework opened = openFramework(c.path);
    EXPECT_EQ(opened.handle != nullptr, c.loads);
    // The loader's own text, naming the path that was asked for.
    EXPECT_EQ(opened.error,
              c.loads ? "" : std::string(c.path) + ": cannot open shared object file: No such file or directory");
    EXPECT_EQ(findPreflight(opened.handle) != nullptr, c.preflight);
    EXPECT_EQ(findRequest(opened.handle) != nullptr, c.request);
    closeFramework(opened.handle);
  }
}

TEST(ConsentFrameworkTest, TheLoadedFunctionsAnswerFromTheWorld) {
  platform::testing::ScopedWorld world(worldWith("installed"));
  const OpenedFramework opened = openFramework(kTop);
  ASSERT_TRUE(opened.handle) << opened.error;
  const platform::cf::String service(kAudioCaptureService);
  EXPECT_EQ(findPreflight(opened.handle)(&service, nullptr), 7);

  std::promise<bool> answered;
  const platform::cf::BooleanBlock completion{
      [](void* context, bool granted) { static_cast<std::promise<bool>*>(context)->set_value(granted); }, &answered};
  findRequest(opened.handle)(&service, nullptr, &completion);
  EXPECT_FALSE(answered.get_future().get());
  EXPECT_EQ(findPreflight(opened.handle)(&service, nullptr), 1);  // the answer stands
  closeFramework(opened.handle);
}

}  // namespace
}  // namespace audio::consent
