#include "readers/chat-browser/slack/context.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace slack::browser {

void PrintTo(const SlackContext& c, std::ostream* os) {
  *os << "{" << c.channelName << " | " << c.workspaceName << " | " << c.isGroup << "}";
}

namespace {

using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;

SlackContext contextOf(const std::string& element) {
  ScopedWorld world(worldWithElement(element));
  return findSlackContext(world.element("e"), kWalkRules);
}

TEST(SlackBrowserContextTest, OneElementsDescriptionAndTitle) {
  struct Case {
    const char* attributes;
    SlackContext expected;
  };
  const Case cases[] = {
      {R"~("AXDescription": "design (channel)")~", {"design", "", true}},
      {R"~("AXDescription": "design (Channel)")~", {"design", "", true}},
      {R"~("AXDescription": "design (CHANNEL)")~", {"design", "", true}},
      {R"~("AXDescription": "design(channel)")~", {"", "", false}},
      {R"~("AXDescription": "a (Channel) b (channel)")~", {"a b", "", true}},
      {R"~("AXTitle": "design (Channel) - Team - Slack")~", {"design", "Team", true}},
      {R"~("AXTitle": "Alpha (DM) - Team - Slack")~", {"Alpha", "Team", false}},
      {R"~("AXTitle": "#random - Team - Slack")~", {"#random", "Team", true}},
      {R"~("AXTitle": "Alpha, Beta - Team - Slack")~", {"Alpha, Beta", "Team", true}},
      {R"~("AXTitle": "Alpha - Team - Slack")~", {"Alpha", "Team", false}},
      {R"~("AXTitle": "general(channel) - Team - Slack")~", {"general(channel)", "Team", true}},
      {R"~("AXTitle": "general (CHANNEL) - Team - Slack")~", {"general (CHANNEL)", "Team", true}},
      {R"~("AXTitle": "Bo (Dm) - Team - Slack")~", {"Bo (Dm)", "Team", false}},
      {R"~("AXTitle": "design - Slack")~", {"", "", false}},
      {R"~("AXTitle": "x - Slack - Slack")~", {"x", "", false}},
      {R"~("AXTitle": "x - Team - slack")~", {"", "", false}},
      {R"~("AXTitle": "a - b - c - Slack")~", {"a", "b", false}},
      // The title replaces the description's channel, and a DM title clears its flag.
      {R"~("AXDescription": "design (channel)", "AXTitle": "Alpha (DM) - Team - Slack")~", {"Alpha", "Team", false}},
      {R"~("AXDescription": "design (channel)", "AXTitle": "Alpha - Team - Slack")~", {"Alpha", "Team", true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(contextOf(R"~({"$id": "e", )~" + std::string(c.attributes) + "}"), c.expected) << c.attributes;
}

TEST(SlackBrowserContextTest, FirstNamesInPreOrderAndAnyGroupFlag) {
  // The window's DM title does not clear the flag that a channel description below it sets.
  EXPECT_EQ(contextOf(R"~({"$id": "e", "AXTitle": "Alpha (DM) - Team - Slack", "AXChildren": [
                {"AXDescription": "design (channel)"}]})~"),
            (SlackContext{"Alpha", "Team", true}));
  // A channel found above is never replaced; the workspace comes from wherever it is first.
  EXPECT_EQ(contextOf(R"~({"$id": "e", "AXDescription": "ops (channel)", "AXChildren": [
                {"AXChildren": [{"AXTitle": "x - Slack - Slack"}]},
                {"AXTitle": "design - Acme - Slack"}, {"AXTitle": "y - Other - Slack"}]})~"),
            (SlackContext{"ops", "Acme", true}));
  EXPECT_EQ(
      contextOf(
          R"~({"$id": "e", "AXChildren": [{"AXTitle": "Bo (DM) - Acme - Slack"}, {"AXDescription": "random (channel)"}]})~"),
      (SlackContext{"Bo", "Acme", true}));
}

TEST(SlackBrowserContextTest, ElementsAtTheDepthLimitAreNotRead) {
  EXPECT_EQ(contextOf(nested(99, R"~({"AXDescription": "deep (channel)"})~", "e")), (SlackContext{"deep", "", true}));
  EXPECT_EQ(contextOf(nested(100, R"~({"AXDescription": "deep (channel)"})~", "e")), SlackContext{});
}

}  // namespace
}  // namespace slack::browser
