#include "readers/mail/gmail-browser/gmail_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "shared/text/text.h"

namespace mail {
// Failure messages show the record's fields rather than its bytes.
inline void PrintTo(const MailMessage& m, std::ostream* os) {
  *os << "{subject: \"" << m.subject << "\", senderName: \"" << m.senderName << "\", senderEmail: \"" << m.senderEmail
      << "\", date: \"" << m.date << "\", body: \"" << m.body << "\"}";
}
}  // namespace mail

namespace mail::gmail {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::jsonString;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr GmailWalkRules kRules{.maxDepth = 100};

std::string heading(const std::string& title) {
  return R"({"AXRole": "AXHeading", "AXTitle": )" + jsonString(title) + "}";
}
std::string text(const std::string& value) {
  return R"({"AXRole": "AXStaticText", "AXValue": )" + jsonString(value) + "}";
}
std::string group(const std::string& children) { return R"({"AXRole": "AXGroup", "AXChildren": [)" + children + "]}"; }
// A window "w" with these children.
std::string window(const std::string& children) { return R"({"$id": "w", "AXChildren": [)" + children + "]}"; }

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
  ScopedWorld world(worldWithElement(R"({"$id": "top", "AXChildren": [)" + nested(18, text("at 19")) + "," +
                                     nested(19, text("at 20")) + "]}"));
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
      {R"({"AXRole": "AXHeading", "AXChildren": [)" + text("Jane Doe") + "," + text("<jane@acme.com>") + "]}",
       "Jane Doe", "<jane@acme.com>", "Jane Doe\nHello there"},
      // A heading by role description only.
      {R"({"AXRole": "AXGroup", "AXRoleDescription": "heading", "AXTitle": "Bo <bo@acme.com>"})", "Bo",
       "<bo@acme.com>"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parseWindow(c.heading + "," + text("Hello there"));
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
      R"({"AXRole": "AXHeading", "AXChildren": [)" + text("Google Account: Jane") + "," + text("jane@acme.com") + "]}",
      R"({"AXRole": "AXHeading", "AXChildren": [)" + text("Main menu") + "," + text("jane@acme.com") + "]}",
      // Neither a heading role nor the role description "heading".
      R"({"AXRole": "AXGroup", "AXRoleDescription": "Heading", "AXTitle": "Bo <bo@acme.com>"})",
      heading("Bo at acme.com"),
  };
  for (const std::string& c : cases) EXPECT_THAT(parseWindow(c + "," + text("Hello there")).messages, IsEmpty()) << c;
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
       R"({"AXRole": "AXHeading", "AXChildren": [)" + text("Hi!") + "," + R"({"AXRole": "AXLink", "AXChildren": [)" +
           text("inside a link") + "]}," + R"({"AXRole": "AXCell", "AXChildren": [)" +
           group(text("Reply") + "," + text("  Quarterly report \n")) + "]}]}",
       "Quarterly report"},
      {"an untitled heading without a qualifying text gives nothing",
       R"({"AXRole": "AXHeading", "AXChildren": [)" + text("Hey") + "]}," + heading("Second"), "Second"},
      {"a heading by role description alone is no subject",
       R"({"AXRole": "AXGroup", "AXRoleDescription": "heading", "AXTitle": "Group heading"})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWindow(c.children).subject, c.subject) << c.name;
}

TEST(GmailSubjectTest, EachMessageCarriesTheSubjectKnownWhenItWasCommitted) {
  Parsed parsed = parseWindow(heading("Ann <ann@acme.com>") + "," + text("first body") + "," +
                              heading("Bo <bo@acme.com>") + "," + heading("Plans") + "," + text("second body"));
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
  EXPECT_EQ(parseWindow(untitled(nested(97, text("Deep subject")))).subject, "Deep subject");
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
                                 text("Cycle subject") + "]}"))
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
       R"({"AXRole": "AXLink", "AXHelp": "Wed, Jan 15, 2025, 9:12 AM"},)" + text("Hello") + "," + text("Jan 16, 2025"),
       "Wed, Jan 15, 2025, 9:12 AM",
       {"Hello", "Jan 16, 2025"}},
      {"description of a button",
       R"({"AXRole": "AXButton", "AXDescription": "Sent 15 January 2031"},)" + text("Hello"),
       "Sent 15 January 2031",
       {"Hello"}},
      {"a year from 2000 to 2099 only",
       std::string(R"({"AXRole": "AXButton", "AXDescription": "Room 202"},)") +
           R"({"AXRole": "AXButton", "AXHelp": "in 2100"},)" +
           R"({"AXRole": "AXButton", "AXDescription": "Jan 2, 2099"},)" + text("Hello"),
       "Jan 2, 2099",
       {"Hello"}},
      {"value with a clock time",
       text("9:12 AM (2 hours ago)") + "," + text("Hello"),
       "9:12 AM (2 hours ago)",
       {"Hello"}},
      {"value with a comma and a year", text("Jan 15, 2025") + "," + text("Hello"), "Jan 15, 2025", {"Hello"}},
      {"the date text itself is no body line, later equal texts neither",
       text("Jan 15, 2025") + "," + text("Hello") + "," + text(" Jan 15, 2025\n"),
       "Jan 15, 2025",
       {"Hello"}},
      {"no date", text("Hello") + "," + text("9:12AM"), "", {"Hello", "9:12AM"}},
  };
  for (const Case& c : cases) {
    Parsed parsed = parseWindow(heading("Jane <jane@acme.com>") + "," + c.children);
    ASSERT_EQ(parsed.messages.size(), 1u) << c.name;
    EXPECT_EQ(parsed.messages[0].date, c.date) << c.name;
    EXPECT_EQ(parsed.messages[0].body, ::text::join(c.body, "\n")) << c.name;
  }
  // The sender heading itself is examined, and texts before it are never dates.
  Parsed parsed = parseWindow(text("Jan 1, 2025") + "," +
                              R"({"AXRole": "AXHeading", "AXTitle": "Jo <jo@acme.com>", "AXHelp": "Feb 2, 2025"},)" +
                              text("Hello"));
  ASSERT_EQ(parsed.messages.size(), 1u);
  EXPECT_EQ(parsed.messages[0].date, "Feb 2, 2025");
}

TEST(GmailBodyTest, LinesAreFilteredAndRepeatsFolded) {
  Parsed parsed =
      parseWindow(text("Before any sender") + "," + heading("Jane <jane@acme.com>") + "," + text("  Hi team,\n") + "," +
                  text("Hi team,") + "," + text("Reply") + "," + text("me") + "," + text("x") + "," +
                  text("write to <jane@acme.com> please") + "," + text("write to jane@acme.com please") + "," +
                  text("Inbox (3) - jane@acme.com - Gmail") + "," + text("I moved to Chicago") + "," +
                  text("3 days ago") + "," + text("(3 days ago)") + "," + text("Hi team,") + "," +
                  text("first line\n  Gmail  \nlast line") + "," + text("first line\nsecond line"));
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
      {"to me, then show details", text("to me") + "," + text("Bo Lee") + "," + showDetails + "," + text("Hello"),
       "Hello"},
      {"a button described as show details",
       text("to Bo, Cy") + "," + text("Bo Lee") + "," +
           R"({"AXRole": "AXButton", "AXDescription": "Show details of recipients"},)" + text("Hello"),
       "Hello"},
      {"cc inside a word opens the block for good", text("Hello") + "," + text("Acc: 5") + "," + text("World"),
       "Hello"},
      {"bcc opens it too", text("bcc: me") + "," + text("Hidden"), ""},
      {"only a button or pop-up button ends it",
       text("to me") + "," + R"({"AXRole": "AXLink", "AXTitle": "Show details"},)" + text("Hidden"), ""},
      {"To with a capital is a body line", text("To whom it may concern") + "," + text("Hello"),
       "To whom it may concern\nHello"},
      {"show details outside a block changes nothing", showDetails + "," + text("Hello"), "Hello"},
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
  Parsed parsed =
      parseWindow(heading("Gmail thread") + "," + heading("Ann <ann@acme.com>") + "," + text("Jan 2, 2025") + "," +
                  heading("Bo <bo@acme.com>") + "," + group(text("Line one") + "," + text("Line two")) + "," +
                  heading("Cy <cy@acme.com>") + "," + text("Bye"));
  EXPECT_EQ(parsed.subject, "Gmail thread");
  EXPECT_THAT(parsed.messages,
              ElementsAre(GmailMessage{"Gmail thread", "Bo", "<bo@acme.com>", "", "Line one\nLine two"},
                          GmailMessage{"Gmail thread", "Cy", "<cy@acme.com>", "", "Bye"}));
}

TEST(GmailParserTest, NothingAtDepth100IsRead) {
  // The window is depth 0; a chain's top is depth 1, its leaf `levels` below.
  ScopedWorld world(
      worldWithElement(window(heading("Jane <jane@acme.com>") + "," + nested(98, text("at 99")) + "," +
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
}  // namespace mail::gmail
