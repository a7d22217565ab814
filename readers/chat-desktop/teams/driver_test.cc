#include "readers/chat-desktop/teams/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"

namespace teams::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// The platform calls before the window is read: the trust check with the
// prompt, a second request for the running applications only when the current
// bundle is missing, and the enhanced-interface switch on the application.
TEST(TeamsDriver, CallsBeforeTheWindow) {
  platform::testing::ScopedWorld world(
      R"({"accessibility": {"trusted": true}, "applications": [
      {"pid": 7, "bundleIdentifier": "com.microsoft.teams", "element": {"AXFocusedWindow": {"$id": "tm-w", "AXTitle": "A | Microsoft Teams"}}}]})");
  platform::testing::JournalCapture journal;
  const std::string out = platform::testing::stdoutOf([] { extractTeamsMessages(); });
  auto lines = journal.lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                          R"({"op":"runningApplications"})", R"({"op":"createApplication","pid":7})",
                          StartsWith(R"({"op":"set",)"), StartsWith(R"({"op":"read",)")));
  EXPECT_THAT(lines[4], ::testing::HasSubstr(R"("attribute":"AXEnhancedUserInterface")"));
  EXPECT_THAT(out, StartsWith("{\n  \"chatName\" : \"A\""));
}

}  // namespace
}  // namespace teams::desktop
