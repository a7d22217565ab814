#include "readers/chat-desktop/whatsapp/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "shared/text/text.h"

namespace whatsapp::desktop {
namespace {

using platform::testing::ScopedWorld;
using ::testing::ElementsAre;

TEST(WhatsAppCommandLineTest, FirstArgumentLowerCasedChoosesTheMode) {
  struct Case {
    const char* argument;  // null: none
    Mode mode;
  };
  const Case cases[] = {
      {nullptr, Mode::messages},     {"--json", Mode::messages},   {"-J", Mode::messages}, {"extract", Mode::messages},
      {"--verbose", Mode::messages}, {"--CHATS", Mode::chats},     {"Chats", Mode::chats}, {"-c", Mode::chats},
      {"-C", Mode::chats},           {"HELP", Mode::help},         {"--Help", Mode::help}, {"-h", Mode::help},
      {"chat", Mode::messages},      {" --chats", Mode::messages},
  };
  for (const Case& c : cases) {
    std::optional<std::string> argument;
    if (c.argument) argument = text::lowercased(c.argument);
    EXPECT_EQ(modeFor(argument), c.mode) << (c.argument ? c.argument : "(none)");
  }
}

TEST(WhatsAppCommandLineTest, OnlyTheFirstArgumentCounts) {
  ScopedWorld world(R"({"applications": []})");
  const std::string out = platform::testing::runCapturing(run, {"whatsapp-desktop-reader", "HeLP", "--chats"});
  EXPECT_THAT(out, ::testing::StartsWith("WhatsApp Message Reader\n"));
  EXPECT_THAT(out, ::testing::EndsWith("Note: Make sure WhatsApp is open with a chat visible.\n"));
}

// Both modes: prompt-enabled trust check, one request for the applications, the pid's element,
// its focused window; never a write to the application.
TEST(WhatsAppCommandLineTest, WindowLookupCallsAndNoWrites) {
  ScopedWorld world(R"({"applications": [{"pid": 412, "localizedName": "WhatsApp", "element":
      {"$id": "app", "AXFocusedWindow": {"$id": "win", "AXChildren": []}}}]})");
  for (const char* mode : {"--json", "--chats"}) {
    platform::testing::JournalCapture journal;
    platform::testing::runCapturing(run, {"whatsapp-desktop-reader", mode});
    const auto lines = journal.lines();
    ASSERT_GE(lines.size(), 4u) << mode;
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
                ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                            R"({"op":"createApplication","pid":412})",
                            R"({"op":"read","element":"app","attribute":"AXFocusedWindow"})"))
        << mode;
    for (const auto& line : lines) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(R"("op":"set")")));
  }
}

Message message(const char* sender, const char* content = "hi", const char* timestamp = "",
                std::optional<std::string> replyTo = std::nullopt) {
  return Message{sender, content, timestamp, "Chat", false, replyTo};
}

TEST(WhatsAppGroupDecisionTest, TwoNamedSendersOrTheFlag) {
  struct Case {
    std::vector<Message> messages;
    bool flag;
    bool expected;
  };
  const Case cases[] = {
      {{}, false, false},
      {{message("You"), message("Unknown"), message("You")}, false, false},
      {{message("You"), message("Ann"), message("Ann")}, false, false},
      {{message("Ann"), message("Bob")}, false, true},
      {{message("Ann"), message("ann")}, false, true},  // names compare exactly
      {{message("Ann")}, true, true},
      {{}, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(decideIsGroup(c.messages, c.flag), c.expected);
}

TEST(WhatsAppMessageLineTest, RenderingWithDisplayTime) {
  ScopedWorld world(R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata", "applications": []})");
  EXPECT_EQ(renderMessageLine(message("Ann", ",, hi, there ,", "3:45 PM")),
            "(From: Ann)(sent Jan 15, 3:45 PM IST):  hi, there ");
  EXPECT_EQ(renderMessageLine(message("You", "ok", "", "")), "(From: You)(sent Unknown time): ok");
  EXPECT_EQ(renderMessageLine(message("You", "ok", "Yesterday", "Ann")),
            "(From: You)(replying to: Ann)(sent Jan 14 IST): ok");
}

TEST(WhatsAppReadConversationTest, NameMessagesFlags) {
  ScopedWorld world(R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "UTC", "applications": [{"pid": 1, "element":
      {"AXWindows": [{"$id": "win", "AXRole": "AXWindow", "AXChildren": [
        {"AXRole": "AXHeading", "AXDescription": "Ann"},
        {"AXRole": "AXGenericElement", "AXDescription": "Your message, hi, 9:00 AM, Read"},
        {"AXRole": "AXGenericElement", "AXDescription": "message, hello, Received from Ann, 9:05 AM"},
        {"AXRole": "AXButton", "AXDescription": "Go to most recent message"}]}]}}]})");
  const auto result = readConversation(world.element("win"));
  EXPECT_EQ(result.chatName, "Ann");
  EXPECT_THAT(result.content,
              ElementsAre("(From: You)(sent Jan 15, 9:00 AM IST): hi", "(From: Ann)(sent Jan 15, 9:05 AM IST): hello"));
  EXPECT_FALSE(result.isGroup);
  EXPECT_EQ(result.isShowingLatestMessages, false);
  EXPECT_FALSE(result.isThread);
}

TEST(WhatsAppReadChatListTest, CountAndTimestamp) {
  ScopedWorld world(R"({"now": "2025-01-15T10:30:00.000Z", "applications": [{"pid": 1, "element":
      {"AXWindows": [{"$id": "win", "AXChildren": [{"AXRole": "AXButton", "AXDescription": "Ann", "AXValue": "hi"}]},
                     {"$id": "empty"}]}}]})");
  auto result = readChatList(world.element("win"));
  EXPECT_EQ(result.count, 1);
  EXPECT_EQ(result.extractionTimestamp, "2025-01-15T10:30:00.000Z");
  EXPECT_EQ(
      *json::writeCompact(result.toJson()),
      R"({"chats":[{"name":"Ann","lastMessage":"hi","timestamp":"","unread":false}],"count":1,"extractionTimestamp":"2025-01-15T10:30:00.000Z"})");
  result = readChatList(world.element("empty"));
  EXPECT_EQ(result.count, 0);
  EXPECT_TRUE(result.chats.empty());
}

}  // namespace
}  // namespace whatsapp::desktop
