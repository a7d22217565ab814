#include "readers/chat-browser/teams/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"

namespace teams::browser {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The platform calls of one run: the trust check with the prompt, one request for the running
// applications (the first exact bundle match wins), the enhanced-interface switch, the window,
// the walk, and only then the window's title for the context.
TEST(TeamsWebDriver, PlatformCallsInOrder) {
  platform::testing::ScopedWorld world(R"({"accessibility": {"trusted": true}, "applications": [
      {"pid": 5, "bundleIdentifier": "com.microsoft.EdgeMac", "element": {}},
      {"pid": 6, "element": {}},
      {"pid": 7, "bundleIdentifier": "com.microsoft.edgemac", "element": {"AXFocusedWindow": {"$id": "tbr-w",
        "AXTitle": "Chat | A/B | Microsoft Teams"}}},
      {"pid": 8, "bundleIdentifier": "com.microsoft.edgemac", "element": {}}]})");
  platform::testing::JournalCapture journal;
  const std::string out = platform::testing::stdoutOf([] { extractTeamsMessages("Edge"); });
  EXPECT_THAT(
      journal.lines(),
      ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                  R"({"op":"createApplication","pid":7})", HasSubstr(R"("attribute":"AXEnhancedUserInterface")"),
                  HasSubstr(R"("attribute":"AXFocusedWindow")"), HasSubstr(R"("attribute":"AXRole")"),
                  HasSubstr(R"("attribute":"AXDescription")"), HasSubstr(R"("attribute":"AXChildren")"),
                  HasSubstr(R"("attribute":"AXTitle")")));
  EXPECT_THAT(out, StartsWith("{\n  \"chatName\" : \"A\\/B\""));
}

}  // namespace
}  // namespace teams::browser
