#include "readers/chat-browser/slack/message_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "shared/text/guarded_pattern_testing.h"

namespace slack::browser {
namespace {

using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A message element ("$id" "m") with the given children.
std::string messageWith(const std::string& children) {
  return R"({"$id": "m", "AXRole": "AXGroup", "AXRoleDescription": "message", "AXChildren": [)" + children + "]}";
}

std::string staticText(const std::string& value) {
  return R"({"AXRole": "AXStaticText", "AXValue": ")" + value + R"("})";
}

std::string button(const std::string& title) { return R"({"AXRole": "AXButton", "AXTitle": ")" + title + R"("})"; }

TEST(SlackBrowserPatternsTest, GuardsNeverTurnAwayAMatch) {
  using text::testing::expectGuardHolds;
  expectGuardHolds(kClockValue, {"3:45 PM", "12:30"});
  expectGuardHolds(kReplyCount, {"3 replies", "1 REPLY", "see 12  replies"});
  expectGuardHolds(kFilterPatterns[0], {"10:42", "10:42:07 pm"});
  expectGuardHolds(kFilterPatterns[1], {"2 replies", "1 Reply"});
  expectGuardHolds(kFilterPatterns[2], {"5 minutes ago", "1 DAY AGO"});
  expectGuardHolds(kLeadingPatterns[0], {"Today at 10:42 AM hello"});
  expectGuardHolds(kLeadingPatterns[1], {"yesterday at 9:05:11 pm hi"});
  expectGuardHolds(kLeadingPatterns[2], {"5 Jan 2024 at 10:42 AM hi", "12 sep at 1:00 pm"});
  expectGuardHolds(kLeadingPatterns[3], {"Monday at 10:42 AM hi", "SUNDAY at 1:00:00 pm"});
  expectGuardHolds(kLeadingPatterns[4], {"3 weeks ago hello"});
  expectGuardHolds(kLeadingPatterns[5], {"Just now hi", "just   NOW"});
  expectGuardHolds(kTrailingPatterns[0], {"hello Message actions", "hi MESSAGE ACTIONS more"});
  expectGuardHolds(kTrailingPatterns[1], {"hello React with eyes"});
  expectGuardHolds(kTrailingPatterns[2], {"hello Add reaction\u2026"});
  expectGuardHolds(kTrailingPatterns[3], {"hello reply to thread"});
}

TEST(SlackBrowserParseMessageTest, SenderTextDateAndTime) {
  struct Case {
    const char* name;
    std::string children;
    const char* sender;
    const char* message;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"time link, sender button, text",
       R"({"AXRole": "AXLink", "AXDescription": "Today at 3:45 PM", "AXChildren": [)" + staticText("3:45 PM") + "]}," +
           button("Alice") + "," + staticText("Alice") + "," + staticText("hello"),
       "Alice", "hello", "Today", "3:45 PM"},
      {"clock value, any letter case", staticText("9:05 am") + "," + staticText("morning"), "Unknown", "morning", "",
       "9:05 am"},
      {"description with \"at \" but no \" at \"",
       R"({"AXRole": "AXGroup", "AXDescription": "Chat with Sam 4 PM"},)" + staticText("hi"), "Unknown", "hi", "",
       "Chat with Sam 4 PM"},
      {"only the first two pieces of the timestamp",
       R"({"AXRole": "AXGroup", "AXDescription": " Monday  at 3:00 PM\t at later"})", "Unknown", "", "Monday",
       "3:00 PM"},
      // A rejected button's title is still text; only exact skip-set entries are dropped.
      {"label words reject buttons, longer names stay", button("Pin message") + "," + button("Pinky Shareef"),
       "Pinky Shareef", "Pin message", "", ""},
      // Labels are words with their own capitals: a lower-case "reply in thread" is a title like any other.
      {"labels in their own letter case",
       button("reply in thread") + "," + button("More actions") + "," + button("Sam"), "reply in thread", "Sam", "",
       ""},
      {"no acceptable button; a text that reads Unknown is dropped", button("Reply") + "," + staticText("Unknown"),
       "Unknown", "", "", ""},
      {"status and chrome texts are dropped",
       staticText("2 replies") + "," + staticText("5 minutes ago") + "," + staticText("Just Now") + "," +
           staticText("10:30:15") + "," + staticText("  Edited ") + "," + staticText("APP") + "," + staticText(" \\n") +
           "," + staticText("Add reaction\u2026") + "," + staticText("View 2 replies"),
       "Unknown", "View 2 replies", "", ""},
      {"kept texts keep their own blanks", staticText("a ") + "," + staticText(" b"), "Unknown", "a   b", "", ""},
      {"line breaks inside a text stay", staticText("line one\\nline two"), "Unknown", "line one\nline two", "", ""},
      {"leading stamps go one after the other", staticText("Today at 9:05 AM 5 minutes ago hello"), "Unknown", "hello",
       "", ""},
      {"leading written date", staticText("3 jan 2025 at 10:00:30 pm Happy new year"), "Unknown", "Happy new year", "",
       ""},
      {"leading weekday and just now", staticText("Monday at 9:00 AM just now ok"), "Unknown", "ok", "", ""},
      {"trailing action labels", staticText("ship it") + "," + staticText("Message actions menu"), "Unknown", "ship it",
       "", ""},
      {"trailing reaction", staticText("done React with thumbs") + "," + staticText("later"), "Unknown", "done", "",
       ""},
      {"nothing at all", "", "Unknown", "", "", ""},
  };
  for (const Case& c : cases) {
    ScopedWorld world(worldWithElement(messageWith(c.children)));
    const SlackMessage m = parseSlackMessage(world.element("m"), kWalkRules);
    EXPECT_EQ(m.sender, c.sender) << c.name;
    EXPECT_EQ(m.message, c.message) << c.name;
    EXPECT_EQ(m.date, c.date) << c.name;
    EXPECT_EQ(m.time, c.time) << c.name;
  }
}

TEST(SlackBrowserParseMessageTest, CarriesThreadFlagAndReplyCount) {
  ScopedWorld world(
      worldWithElement(messageWith(button("Ana") + "," + staticText("see thread") + "," + button("4 replies"))));
  const SlackMessage m = parseSlackMessage(world.element("m"), kWalkRules, true);
  EXPECT_TRUE(m.isThreadReply);
  EXPECT_EQ(m.replyCount, 4);
  EXPECT_EQ(m.sender, "Ana");
  EXPECT_EQ(m.message, "see thread");
  EXPECT_FALSE(parseSlackMessage(world.element("m"), kWalkRules).isThreadReply);
}

TEST(SlackBrowserCollectAllTextTest, TimeStampLinksAndTheirSubtreesGiveNoText) {
  struct Case {
    const char* name;
    std::string element;
    std::vector<std::string> expected;
  };
  const std::string child = R"("AXChildren": [{"AXRole": "AXStaticText", "AXValue": "x"}])";
  const Case cases[] = {
      {"value then title", R"({"$id": "m", "AXValue": "v", "AXTitle": "t"})", {"v", "t"}},
      {"empty and single line feed skipped", R"({"$id": "m", "AXValue": "", "AXTitle": "\n"})", {}},
      {"untrimmed", R"({"$id": "m", "AXValue": " v\n"})", {" v\n"}},
      {"time stamp link",
       R"({"$id": "m", "AXRole": "AXLink", "AXDescription": "Today at 3:45 PM", )" + child + "}",
       {}},
      {"stamp test is case-sensitive",
       R"({"$id": "m", "AXRole": "AXLink", "AXDescription": "Today at 3:45 pm", )" + child + "}",
       {"x"}},
      {"description without the blank before at",
       R"({"$id": "m", "AXRole": "AXLink", "AXDescription": "at 3 PM", )" + child + "}",
       {"x"}},
      {"title after the joining blank", R"({"$id": "m", "AXRole": "AXLink", "AXTitle": "at 3 PM", )" + child + "}", {}},
      {"other links give only their children",
       R"({"$id": "m", "AXRole": "AXLink", "AXTitle": "Docs", "AXValue": "u", )" + child + "}",
       {"x"}},
  };
  for (const Case& c : cases) {
    ScopedWorld world(worldWithElement(c.element));
    EXPECT_EQ(collectAllText(world.element("m"), kWalkRules), c.expected) << c.name;
  }
}

TEST(SlackBrowserCollectAllTextTest, StopsAtTheDepthLimit) {
  ScopedWorld world(worldWithElement(R"({"AXChildren": [)" + nested(99, staticText("deep"), "a") + "," +
                                     nested(100, staticText("too deep"), "b") + "]}"));
  EXPECT_THAT(collectAllText(world.element("a"), kWalkRules), ElementsAre("deep"));
  EXPECT_THAT(collectAllText(world.element("b"), kWalkRules), IsEmpty());
}

TEST(SlackBrowserFindTimestampTest, FirstDescriptionOrClockValueInPreOrder) {
  struct Case {
    const char* name;
    std::string element;
    const char* expected;  // nullptr: none
  };
  const Case cases[] = {
      {"description", R"({"$id": "m", "AXDescription": "Yesterday at 8:15 AM"})", "Yesterday at 8:15 AM"},
      {"description needs AM or PM in capitals", R"({"$id": "m", "AXDescription": "Today at 8:15 am"})", nullptr},
      {"description needs at", R"({"$id": "m", "AXDescription": "8:15 AM"})", nullptr},
      {"clock value", R"({"$id": "m", "AXValue": "12:30"})", "12:30"},
      {"clock value with seconds is none", R"({"$id": "m", "AXValue": "12:30:15"})", nullptr},
      {"clock value must be the whole text", R"({"$id": "m", "AXValue": "at 12:30 PM"})", nullptr},
      {"parent before children, children in order",
       R"({"$id": "m", "AXChildren": [{"AXValue": "1:00"}, {"AXDescription": "Monday at 2:00 PM"}]})", "1:00"},
      {"description before value", R"({"$id": "m", "AXDescription": "Friday at 1:00 PM", "AXValue": "2:00"})",
       "Friday at 1:00 PM"},
  };
  for (const Case& c : cases) {
    ScopedWorld world(worldWithElement(c.element));
    const auto found = findTimestamp(world.element("m"), kWalkRules);
    if (c.expected)
      EXPECT_EQ(found, c.expected) << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
}

TEST(SlackBrowserFindSenderTest, FirstButtonWithoutAnActionLabel) {
  struct Case {
    const char* name;
    std::string element;
    const char* expected;  // nullptr: none
  };
  const Case cases[] = {
      {"button title", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "Alice"})", "Alice"},
      {"only buttons", R"({"$id": "m", "AXRole": "AXStaticText", "AXTitle": "Alice"})", nullptr},
      {"empty title", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": ""})", nullptr},
      {"label inside a longer word is a name", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "Sharelle Pinto"})",
       "Sharelle Pinto"},
      {"label as a word", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "Share message"})", nullptr},
      {"label as a word in other capitals", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "SHARE message"})",
       "SHARE message"},
      {"capitalised label word", R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "Quick Pin"})", nullptr},
      {"below a rejected button",
       R"({"$id": "m", "AXRole": "AXButton", "AXTitle": "Details", "AXChildren": [{"AXRole": "AXButton", "AXTitle": "Bob"}]})",
       "Bob"},
      {"every label",
       R"({"$id": "m", "AXChildren": [)" + button("More actions") + "," + button("Reply") + "," + button("Bookmark") +
           "," + button("Share") + "," + button("Emoji") + "," + button("Pin") + "," + button("Add reaction") + "," +
           button("Reply in thread") + "," + button("Reply to thread") + "," + button("View thread") + "," +
           button("Details") + "," + button("Join channel") + "," + button("Give it a try") + "]}",
       nullptr},
  };
  for (const Case& c : cases) {
    ScopedWorld world(worldWithElement(c.element));
    const auto found = findSender(world.element("m"), kWalkRules);
    if (c.expected)
      EXPECT_EQ(found, c.expected) << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
}

TEST(SlackBrowserFindReplyCountTest, CountsFromButtonsLinksAndStaticTexts) {
  struct Case {
    const char* name;
    std::string element;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"static text, any case", messageWith(staticText("3 Replies")), 3},
      {"button title inside a longer text", messageWith(button("View 12 replies")), 12},
      {"link title", messageWith(R"({"AXRole": "AXLink", "AXTitle": "1 reply"})"), 1},
      {"other roles are not read", messageWith(R"({"AXRole": "AXGroup", "AXTitle": "4 replies"})"), std::nullopt},
      {"static text counts its value only", messageWith(R"({"AXRole": "AXStaticText", "AXTitle": "4 replies"})"),
       std::nullopt},
      {"a count too large hides its own subtree only",
       messageWith(R"({"AXRole": "AXButton", "AXTitle": "99999999999999999999 replies", "AXChildren": [)" +
                   staticText("2 replies") + "]}," + staticText("5 replies")),
       5},
      {"depth 19 is searched", nested(19, staticText("7 replies"), "m"), 7},
      {"depth 20 is not", nested(20, staticText("7 replies"), "m"), std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedWorld world(worldWithElement(c.element));
    EXPECT_EQ(findReplyCount(world.element("m"), kWalkRules), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace slack::browser
