#include "readers/chat-desktop/teams/chat_context.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace teams::desktop {
namespace {

TEST(TeamsChatContext, FromTheWindowTitle) {
  struct Case {
    const char* title;  // JSON value of "AXTitle"; nullptr: the attribute is missing
    TeamsChatContext expected;
  };
  const Case cases[] = {
      {R"("Alice | Microsoft Teams")", {"Alice", false}},
      {R"("Alice, Bob | Microsoft Teams")", {"Alice, Bob", true}},
      {R"("  Alice\t | Microsoft Teams")", {"Alice", false}},
      {R"("General | Design Channel | Microsoft Teams")", {"Design Channel", false}},
      {R"("My Channel | Design | Microsoft Teams")", {"Design", true}},
      {R"(" CHANNEL  | Design | Microsoft Teams")", {"Design", true}},
      {R"("Chat | Alice, Bob | Microsoft Teams")", {"Alice, Bob", true}},
      {R"("a | b | c | d")", {"b", true}},
      {R"("Chat |  Alice\n | Microsoft Teams")", {"Alice\n", false}},
      {R"("Microsoft Teams")", {"Microsoft Teams", false}},
      {R"("  Alice|Bob  ")", {"  Alice|Bob  ", false}},
      {R"("")", {"", false}},
      {R"(42)", {"", false}},
      {nullptr, {"", false}},
  };
  for (const Case& c : cases) {
    std::string window = R"({"$id": "tm-w", "AXRole": "AXWindow")";
    if (c.title) window += std::string(R"(, "AXTitle": )") + c.title;
    window += "}";
    platform::testing::ScopedWorld world(platform::testing::Desktop{.applications = {{.windows = {window}}}});
    EXPECT_EQ(findTeamsChatContext(world.element("tm-w")), c.expected) << (c.title ? c.title : "(no title)");
  }
}

}  // namespace
}  // namespace teams::desktop
