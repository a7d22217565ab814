#include "readers/chat-browser/teams/chat_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace teams::browser {
namespace {

std::string windowWithTitle(const std::string& titleAttribute) {
  return platform::testing::Desktop{.applications = {{.windows = {R"({"$id": "tbr-w")" + titleAttribute + "}"}}}}
      .json();
}

TEST(TeamsWebChatContext, Titles) {
  struct Case {
    const char* title;
    TeamsChatContext expected;
  };
  const Case cases[] = {
      {"Chat | Priya Sharma | Microsoft Teams", {"Priya Sharma", false}},
      {"General (CHANNEL) | Release | Microsoft Teams", {"Release", true}},
      {"Chat | Priya, Mei | Microsoft Teams", {"Priya, Mei", true}},
      {"Chat | Release | Contoso | Microsoft Teams", {"Release", true}},
      // two segments: the name is cut before "Microsoft Teams" and trimmed
      {"Chat | Design review \\t Microsoft Teams", {"Design review", false}},
      {"Chat | Microsoft Teams", {"", false}},
      {" \\tChannels\\t |  Ops  | Microsoft Teams", {"Ops", true}},
      // no " | ", no "Microsoft Teams" (case-sensitive), or a bare title
      {"Microsoft Teams", {"", false}},
      {"Chat|Priya|Microsoft Teams", {"", false}},
      {"Chat | Priya | microsoft teams", {"", false}},
      {"Inbox | Mail", {"", false}},
      {"", {"", false}},
  };
  for (const Case& c : cases) {
    platform::testing::ScopedWorld world(windowWithTitle(std::string(R"(, "AXTitle": ")") + c.title + "\""));
    EXPECT_EQ(findTeamsChatContext(world.element("tbr-w")), c.expected) << c.title;
  }
}

// Only the window's own title is read, once; a window without a title gives nothing.
TEST(TeamsWebChatContext, ReadsTheTitleOnly) {
  for (const char* attribute :
       {"", R"(, "AXTitle": null)", R"(, "AXTitle": {"$error": "cannotComplete"})", R"(, "AXTitle": 7)"}) {
    platform::testing::ScopedWorld world(windowWithTitle(
        std::string(attribute) + R"(, "AXChildren": [{"AXRole": "AXHeading", "AXTitle": "A | B | Microsoft Teams"}])"));
    platform::testing::JournalCapture journal;
    EXPECT_EQ(findTeamsChatContext(world.element("tbr-w")), (TeamsChatContext{"", false})) << attribute;
    EXPECT_THAT(journal.lines(), ::testing::ElementsAre(R"({"op":"read","element":"tbr-w","attribute":"AXTitle"})"));
  }
}

}  // namespace
}  // namespace teams::browser
