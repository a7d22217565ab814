#include "readers/chat-desktop/discord/title_context.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace discord::desktop {
namespace {

using platform::testing::ScopedWorld;

TEST(DiscordTitleContextTest, FromWindowTitle) {
  struct Case {
    const char* title;  // JSON value of "AXTitle", or nullptr for no attribute
    DiscordContext expected;
  };
  const Case cases[] = {
      {R"("general | My Server - Discord")", {"general", "My Server", true}},
      {R"("a | b | c - Discord")", {"a", "b", true}},
      {R"(" general \t |  My Server  - Discord")", {"general", "My Server", true}},
      {R"("@alice - Discord")", {"alice", "Direct Message", false}},
      {R"("alice, bob, carol - Discord")", {"alice, bob, carol", "Group DM", true}},
      {R"("Friends - Discord")", {"Friends", "Direct Message", false}},
      {R"("Discord")", {"Discord", "Direct Message", false}},
      {R"("news - Discord - Discord")", {"news - Discord", "Direct Message", false}},  // suffix dropped once
      {R"("general | My Server")", {"Unknown Channel", "Unknown Server", true}},
      {R"("general - discord")", {"Unknown Channel", "Unknown Server", true}},  // case-sensitive
      {nullptr, {"Unknown Channel", "Unknown Server", true}},
      {R"({"$error": "cannotComplete"})", {"Unknown Channel", "Unknown Server", true}},
      {R"("@ - Discord")", {"", "Direct Message", false}},  // no default for an empty name
      {R"("   - Discord")", {"", "Direct Message", false}},
      {R"("\u00A0@bo\t - Discord")", {"bo", "Direct Message", false}},
      {R"("x\n - Discord")", {"x\n", "Direct Message", false}},  // line breaks are not trimmed
      // Whole characters: an "@" carrying an accent is no "@", and a character that joins onto
      // the space before " - Discord" leaves the title without that ending.
      {R"("@\u0301ann - Discord")", {"@\u0301ann", "Direct Message", false}},
      {R"("news\u0600 - Discord")", {"news\u0600 - Discord", "Direct Message", false}},
  };
  for (const Case& c : cases) {
    std::string window = R"({"$id": "w")";
    if (c.title) window += std::string(R"(, "AXTitle": )") + c.title;
    ScopedWorld world(platform::testing::worldWithElement(window + "}"));
    EXPECT_EQ(findDiscordContext(world.element("w")), c.expected) << (c.title ? c.title : "(no title)");
  }
}

}  // namespace
}  // namespace discord::desktop
