#include "readers/mail/gmail-browser/gmail_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "readers/mail/common/mail_testing.h"
#include "shared/text/text.h"

namespace mail::gmail::browser {
namespace {

using mail::testing::group;
using mail::testing::heading;
using mail::testing::staticText;
using mail::testing::window;
using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::jsonString;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr GmailWalkRules kRules{.maxDepth = 100};

struct Parsed {
  std::string subject;
  std::vector<GmailMessage> messages;
};

Parsed parseWindow(const std::string& children, const GmailWalkRules& rules = kRules) {
  ScopedWorld world(worldWithElement(window(children)));
  GmailParser parser(rules);
  parser.parse(world.element("w"));
  parser.finish();
  return {parser.currentSubject, parser.messages};
}

std::vector<std::string> bodies(const Parsed& parsed) {
  std::vector<std::string> out;
  for (const GmailMessage& m : parsed.messages) out.push_back(m.body);
  return out;
}

TEST(GmailCollectTextTest, ValueOfAnyRoleElseTitleOfTextsAndLinks) {
  ScopedWorld world(worldWithElement(R"({"$id": "h", "AXRole": "AXHeading", "AXTitle": "not taken", "AXChildren": [
      {"AXRole": "AXButton", "AXValue": "value of a button", "AXTitle": "t"},
      {"AXRole": "AXButton", "AXTitle": "button title"},
      {"AXRole": "AXLink", "AXTitle": "link title", "AXChildren": [{"AXRole": "AXStaticText", "AXTitle": " x "}]},
      {"AXRole": "AXStaticText", "AXValue": "", "AXTitle": "empty value gives the title"},
      {"AXRole": "AXStaticText", "AXValue": "same"}, {"AXRole": "AXStaticText", "AXValue": "same"}]})"));
  EXPECT_THAT(collectText(world.element("h")),
              ElementsAre("value of a button", "link title", " x ", "empty value gives the title", "same", "same"));
}

TEST(GmailCollectTextTest, TwentyLevelsFromTheStart) {
  ScopedWorld world(worldWithElement(R"({"$id": "top", "AXChildren": [)" + nested(18, staticText("at 19")) + "," +
                                     nested(19, staticText("at 20")) + "]}"));
  EXPECT_THAT(collectText(world.element("top")), ElementsAre("at 19"));
  EXPECT_THAT(collectText(world.element("top"), 1), IsEmpty());
}

TEST(GmailSenderHeadingTest, NameAndAddressFromTheHeadingText) {
  struct Case {
    std::string heading;
    const char* name;
    const char* email;
    const char* body = "Hello there";
  };
  const Case cases[] = {
      {heading("Jane Doe Verified <jane@acme.com>"), "Jane Doe", "<jane@acme.com>"},
      {heading("Jane Doe <jane@acme.com> to me"), "Jane Doe", "<jane@acme.com>"},
      {heading("jane@acme.com"), "", "jane@acme.com"},
      {heading("\tJane  (jane@acme.com),"), "Jane", "(jane@acme.com),"},
      {heading("Jane Verified Doe Verified <j@acme.com>"), "Jane", "<j@acme.com>"},
      {heading("a@b c@d"), "", "a@b"},
      // Without a title, the texts below the heading joined with blanks; they are static texts
      // of the message, so the name is a body line and the address is not.
      {R"({"AXRole": "AXHeading", "AXChildren": [)" + staticText("Jane Doe") + "," + staticText("<jane@acme.com>") +
           "]}",
       "Jane Doe", "<jane@acme.com>", "Jane Doe\nHello there"},
      // A heading by role description only.
      {R"({"AXRole": "AXGroup", "AXRoleDescription": "heading", "AXTitle": "Bo <bo@acme.com>"})", "Bo",
       "<bo@acme.com>"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parseWindow(c.heading + "," + staticText("Hello there"));
    ASSERT_EQ(parsed.messages.size(), 1u) << c.heading;
    EXPECT_EQ(parsed.messages[0].senderName, c.name) << c.heading;
    EXPECT_EQ(parsed.messages[0].senderEmail, c.email) << c.heading;
    EXPECT_EQ(parsed.messages[0].body, c.body) << c.heading;
  }
}

TEST(GmailSenderHeadingTest, PageChromeNeverOpensAMessage) {
  const std::string cases[] = {
      heading("Google Account: Jane Doe (jane@acme.com)"),
      heading("Search mail jane@acme.com"),
      heading("GmailSearch jane@acme.com"),
      heading("Google apps for jane@acme.com"),
      heading("Main menu jane@acme.com"),
      R"({"AXRole": "AXHeading", "AXChildren": [)" + staticText("Google Account: Jane") + "," +
          staticText("jane@acme.com") + "]}",
      R"({"AXRole": "AXHeading", "AXChildren": [)" + staticText("Main menu") + "," + staticText("jane@acme.com") + "]}",
      // Neither a heading role nor the role description "heading".
      R"({"AXRole": "AXGroup", "AXRoleDescription": "Heading", "AXTitle": "Bo <bo@acme.com>"})",
      heading("Bo at acme.com"),
  };
  for (const std::string& c : cases)
    EXPECT_THAT(parseWindow(c + "," + staticText("Hello there")).messages, IsEmpty()) << c;
}

TEST(GmailSubjectTest, FirstHeadingThatIsNeitherNavigationNorSender) {
  struct Case {
    const char* name;
    std::string children;
    const char* subject;
  };
  const Case cases[] = {
      {"navigation first",
       heading("Inbox") + "," + heading("Search mail") + "," + heading("Lunch on Friday") + "," +
           heading("Later heading"),
       "Lunch on Friday"},
      {"sender and verified-sender headings are skipped",
       heading("Jane <jane@acme.com>") + "," + heading("Verified Sender info") + "," + heading("Budget"), "Budget"},
      {"from the children of an untitled heading, through cells and groups",
       R"({"AXRole": "AXHeading", "AXChildren": [)" + staticText("Hi!") + "," +
           R"({"AXRole": "AXLink", "AXChildren": [)" + staticText("inside a link") + "]}," +
           R"({"AXRole": "AXCell", "AXChildren": [)" +
           group(staticText("Reply") + "," + staticText("  Quarterly report \n")) + "]}]}",
       "Quarterly report"},
      {"an untitled heading without a qualifying text gives nothing",
       R"({"AXRole": "AXHeading", "AXChildren": [)" + staticText("Hey") + "]}," + heading("Second"), "Second"},
      {"a heading by role description alone is no subject",
       R"({"AXRole": "AXGroup", "AXRoleDescription": "heading", "AXTitle": "Group heading"})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWindow(c.children).subject, c.subject) << c.name;
}

TEST(GmailSubjectTest, EachMessageCarriesTheSubjectKnownWhenItWasCommitted) {
  Parsed parsed = parseWindow(heading("Ann <ann@acme.com>") + "," + staticText("first body") + "," +
                              heading("Bo <bo@acme.com>") + "," + heading("Plans") + "," + staticText("second body"));
  EXPECT_EQ(parsed.subject, "Plans");
  ASSERT_EQ(parsed.messages.size(), 2u);
  EXPECT_EQ(parsed.messages[0].subject, "");
  EXPECT_EQ(parsed.messages[1].subject, "Plans");
}

TEST(GmailSubjectTest, SearchAmongChildrenEndsAtTheDepthLimitAndInCycles) {
  // The heading sits at depth 1, so the chain's text lies at depth 2 + levels.
  auto untitled = [](const std::string& children) {
    return R"({"AXRole": "AXHeading", "AXChildren": [)" + children + "]}";
  };
  EXPECT_EQ(parseWindow(untitled(nested(97, staticText("Deep subject")))).subject, "Deep subject");
  {
    ScopedWorld world(worldWithElement(window(untitled(nested(98, R"({"$id": "deep", "AXRole": "AXStaticText",
        "AXValue": "Too deep"})")))));
    JournalCapture journal;
    GmailParser parser(kRules);
    parser.parse(world.element("w"));
    EXPECT_EQ(parser.currentSubject, "");
    EXPECT_THAT(attributesRead(journal.lines(), "deep"), IsEmpty());
  }
  // A group that lists itself again ends at once.
  EXPECT_EQ(parseWindow(untitled(R"({"$id": "g", "AXRole": "AXGroup", "AXChildren": [{"$ref": "g"}, )" +
                                 staticText("Cycle subject") + "]}"))
                .subject,
            "Cycle subject");
}

TEST(GmailDateTest, FirstDateLikeTextFromTheSenderHeadingOn) {
  struct Case {
    const char* name;
    std::string children;  // after the sender heading, unless the case puts it elsewhere
    const char* date;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"help text of a link",
       R"({"AXRole": "AXLink", "AXHelp": "Wed, Jan 15, 2025, 9:12 AM"},)" + staticText("Hello") + "," +
           staticText("Jan 16, 2025"),
       "Wed, Jan 15, 2025, 9:12 AM",
       {"Hello", "Jan 16, 2025"}},
      {"description of a button",
       R"({"AXRole": "AXButton", "AXDescription": "Sent 15 January 2031"},)" + staticText("Hello"),
       "Sent 15 January 2031",
       {"Hello"}},
      {"a year from 2000 to 2099 only",
       std::string(R"({"AXRole": "AXButton", "AXDescription": "Room 202"},)") +
           R"({"AXRole": "AXButton", "AXHelp": "in 2100"},)" +
           R"({"AXRole": "AXButton", "AXDescription": "Jan 2, 2099"},)" + staticText("Hello"),
       "Jan 2, 2099",
       {"Hello"}},
      {"value with a clock time",
       staticText("9:12 AM (2 hours ago)") + "," + staticText("Hello"),
       "9:12 AM (2 hours ago)",
       {"Hello"}},
      {"value with a comma and a year",
       staticText("Jan 15, 2025") + "," + staticText("Hello"),
       "Jan 15, 2025",
       {"Hello"}},
      {"the date text itself is no body line, later equal texts neither",
       staticText("Jan 15, 2025") + "," + staticText("Hello") + "," + staticText(" Jan 15, 2025\n"),
       "Jan 15, 2025",
       {"Hello"}},
      {"no date", staticText("Hello") + "," + staticText("9:12AM"), "", {"Hello", "9:12AM"}},
  };
  for (const Case& c : cases) {
    Parsed parsed = parseWindow(heading("Jane <jane@acme.com>") + "," + c.children);
    ASSERT_EQ(parsed.messages.size(), 1u) << c.name;
    EXPECT_EQ(parsed.messages[0].date, c.date) << c.name;
    EXPECT_EQ(parsed.messages[0].body, ::text::join(c.body, "\n")) << c.name;
  }
  // The sender heading itself is examined, and texts before it are never dates.
  Parsed parsed = parseWindow(staticText("Jan 1, 2025") + "," +
                              R"({"AXRole": "AXHeading", "AXTitle": "Jo <jo@acme.com>", "AXHelp": "Feb 2, 2025"},)" +
                              staticText("Hello"));
  ASSERT_EQ(parsed.messages.size(), 1u);
  EXPECT_EQ(parsed.messages[0].date, "Feb 2, 2025");
}

TEST(GmailBodyTest, LinesAreFilteredAndRepeatsFolded) {
  Parsed parsed = parseWindow(
      staticText("Before any sender") + "," + heading("Jane <jane@acme.com>") + "," + staticText("  Hi team,\n") + "," +
      staticText("Hi team,") + "," + staticText("Reply") + "," + staticText("me") + "," + staticText("x") + "," +
      staticText("write to <jane@acme.com> please") + "," + staticText("write to jane@acme.com please") + "," +
      staticText("Inbox (3) - jane@acme.com - Gmail") + "," + staticText("I moved to Chicago") + "," +
      staticText("3 days ago") + "," + staticText("(3 days ago)") + "," + staticText("Hi team,") + "," +
      staticText("first line\n  Gmail  \nlast line") + "," + staticText("first line\nsecond line"));
  EXPECT_THAT(bodies(parsed), ElementsAre("Hi team,\nwrite to jane@acme.com please\nI moved to Chicago\n(3 days ago)\n"
                                          "Hi team,\nfirst line\nsecond line"));
}

TEST(GmailBodyTest, HoldsYear) {
  for (const char* text : {"Jan 15, 2025", "2099", "\u00E9 2000 \u00E9"}) EXPECT_TRUE(holdsYear(text)) << text;
  for (const char* text : {"Jan 15, 1999", "20", "202", "20x5", "\uFF12\uFF10\uFF12\uFF15", ""})
    EXPECT_FALSE(holdsYear(text)) << text;
}

TEST(GmailBodyTest, ShouldIgnore) {
  struct Case {
    const char* text;
    bool ignored;
  };
  const Case cases[] = {
      {"Reply all", true},
      {"reply all", false},
      {"x", true},
      {"é", true},
      {"ok", false},
      {"me", true},
      {"to ", true},
      {"2 hours ago", true},
      {"ago", true},
      {"I moved to Chicago", false},
      {"Santiago", false},
      {"a while ago)", false},
      {"two hours AGO", false},  // the word as written
      {"x\u00E9 ago", true},
      {"Design review - Google Docs", true},
      {"Weekly sync | Slack", true},
      {"ann (DM)", true},
      {"first\nsecond", false},
      {"first\n\tGmail \nlast", true},
      {"first\nRe: plans - Arc", true},
      {"Gmail is down", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GmailParser::shouldIgnore(c.text), c.ignored) << c.text;
}

TEST(GmailBodyTest, RecipientBlockIsDroppedUntilShowDetails) {
  struct Case {
    const char* name;
    std::string children;
    const char* body;  // "" when the message is dropped
  };
  const std::string showDetails = R"({"AXRole": "AXPopUpButton", "AXTitle": "Show details"})";
  const Case cases[] = {
      {"to me, then show details",
       staticText("to me") + "," + staticText("Bo Lee") + "," + showDetails + "," + staticText("Hello"), "Hello"},
      {"a button described as show details",
       staticText("to Bo, Cy") + "," + staticText("Bo Lee") + "," +
           R"({"AXRole": "AXButton", "AXDescription": "Show details of recipients"},)" + staticText("Hello"),
       "Hello"},
      {"cc inside a word opens the block for good",
       staticText("Hello") + "," + staticText("Acc: 5") + "," + staticText("World"), "Hello"},
      {"bcc opens it too", staticText("bcc: me") + "," + staticText("Hidden"), ""},
      {"only a button or pop-up button ends it",
       staticText("to me") + "," + R"({"AXRole": "AXLink", "AXTitle": "Show details"},)" + staticText("Hidden"), ""},
      {"To with a capital is a body line", staticText("To whom it may concern") + "," + staticText("Hello"),
       "To whom it may concern\nHello"},
      {"show details outside a block changes nothing", showDetails + "," + staticText("Hello"), "Hello"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parseWindow(heading("Jane <jane@acme.com>") + "," + c.children);
    if (std::string(c.body).empty()) {
      EXPECT_THAT(parsed.messages, IsEmpty()) << c.name;
    } else {
      EXPECT_THAT(bodies(parsed), ElementsAre(c.body)) << c.name;
    }
  }
}

TEST(GmailParserTest, MessagesWithoutBodyAreDroppedAndTheNextSenderCommits) {
  Parsed parsed = parseWindow(heading("Gmail thread") + "," + heading("Ann <ann@acme.com>") + "," +
                              staticText("Jan 2, 2025") + "," + heading("Bo <bo@acme.com>") + "," +
                              group(staticText("Line one") + "," + staticText("Line two")) + "," +
                              heading("Cy <cy@acme.com>") + "," + staticText("Bye"));
  EXPECT_EQ(parsed.subject, "Gmail thread");
  EXPECT_THAT(parsed.messages,
              ElementsAre(GmailMessage{"Gmail thread", "Bo", "<bo@acme.com>", "", "Line one\nLine two"},
                          GmailMessage{"Gmail thread", "Cy", "<cy@acme.com>", "", "Bye"}));
}

TEST(GmailParserTest, NothingAtDepth100IsRead) {
  // The window is depth 0; a chain's top is depth 1, its leaf `levels` below.
  ScopedWorld world(
      worldWithElement(window(heading("Jane <jane@acme.com>") + "," + nested(98, staticText("at 99")) + "," +
                              nested(99, R"({"$id": "d100", "AXRole": "AXStaticText", "AXValue": "at 100"})"))));
  JournalCapture journal;
  GmailParser parser(kRules);
  parser.parse(world.element("w"));
  parser.finish();
  EXPECT_THAT(parser.messages, ElementsAre(GmailMessage{"", "Jane", "<jane@acme.com>", "", "at 99"}));
  EXPECT_THAT(attributesRead(journal.lines(), "d100"), IsEmpty());
}

TEST(GmailParserTest, AnElementListedTwiceOrACycleIsReadOnce) {
  ScopedWorld world(
      worldWithElement(R"({"$id": "w", "AXChildren": [)" + heading("Jane <jane@acme.com>") +
                       R"(, {"$id": "t", "AXRole": "AXStaticText", "AXValue": "Hello", "AXChildren": [{"$ref": "w"}]},
                                        {"$ref": "t"}, {"$ref": "w"}]})"));
  JournalCapture journal;
  GmailParser parser(kRules);
  parser.parse(world.element("w"));
  parser.finish();
  EXPECT_THAT(parser.messages, ElementsAre(GmailMessage{"", "Jane", "<jane@acme.com>", "", "Hello"}));
  EXPECT_THAT(attributesRead(journal.lines(), "t"), ElementsAre("AXRole", "AXRoleDescription", "AXTitle", "AXValue",
                                                                "AXHelp", "AXDescription", "AXChildren"));
}

}  // namespace
}  // namespace mail::gmail::browser
