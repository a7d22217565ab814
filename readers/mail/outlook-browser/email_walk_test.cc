#include "readers/mail/outlook-browser/email_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "readers/mail/common/mail_testing.h"
#include "shared/text/guarded_pattern_testing.h"

namespace mail::outlook::browser {

// Failure messages show the record's fields rather than its bytes.
inline void PrintTo(const OutlookEmail& e, std::ostream* os) {
  *os << "{subject: \"" << e.subject << "\", from: \"" << e.from << "\", to: \"" << e.to << "\", date: \"" << e.date
      << "\", time: \"" << e.time << "\", body: \"" << e.body << "\"}";
}
namespace {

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

constexpr OutlookWalkRules kRules{.maxDepth = 100};

std::string element(const std::string& role, const std::string& attribute, const std::string& text) {
  return R"({"AXRole": )" + jsonString(role) + ", " + jsonString(attribute) + ": " + jsonString(text) + "}";
}
std::string from(const std::string& description) { return element("AXButton", "AXDescription", description); }
// A body container; without a role, so that its title is never a subject.
std::string document(const std::string& title, const std::string& children = "") {
  return R"({"AXRoleDescription": "document", "AXTitle": )" + jsonString(title) + R"(, "AXChildren": [)" + children +
         "]}";
}
// A message group with these children.
std::string message(const std::string& children) {
  return R"({"AXRole": "AXGroup", "AXDescription": "Email message", "AXChildren": [)" + children + "]}";
}

std::vector<OutlookEmail> groupsOf(const std::string& children) {
  ScopedWorld world(worldWithElement(window(children)));
  return findOutlookEmails(world.element("w"), kRules);
}

OutlookEmail onlyEmail(const std::string& groupChildren) {
  auto emails = groupsOf(message(groupChildren));
  EXPECT_EQ(emails.size(), 1u);
  return emails.empty() ? OutlookEmail{} : emails.front();
}

TEST(OutlookPatterns, GuardsNeverTurnAwayAMatch) {
  text::testing::expectGuardHolds(kDateAndTime, {"Wed 1/15/2025 9:12", "thu  12/3/2024  10:00"});
  text::testing::expectGuardHolds(kClockTime, {"9:12", "10:30PM"});
}

TEST(OutlookGroupWalkTest, GroupsAreReadWholeAndValidOnesKept) {
  auto emails =
      groupsOf(message(heading("Outer") + "," + from("From: Ann <ann@acme.com>") + "," +
                       message(heading("Inner") + "," + from("From: Bo <bo@acme.com>"))) +
               "," + message(element("AXWebArea", "AXTitle", "Only a body")) + "," + message(from("From: Cy")));
  EXPECT_THAT(emails, ElementsAre(OutlookEmail{"Outer", "Ann <ann@acme.com>", "", "", "", ""},
                                  OutlookEmail{"No Subject", "Cy", "", "", "", ""}));
}

TEST(OutlookGroupWalkTest, Subject) {
  struct Case {
    const char* name;
    std::string children;
    const char* subject;
  };
  const Case cases[] = {
      {"chrome titles are skipped by substring",
       heading("Fwd: Forwarded note") + "," + heading("Reply all") + "," + heading("Outlook Today") + "," +
           heading("Apps") + "," + element("AXStaticText", "AXTitle", "More actions menu") + "," +
           element("AXButton", "AXTitle", "A button title") + "," + element("AXGroup", "AXTitle", "Budget"),
       "Budget"},
      {"runs of white space collapse, ends are trimmed", heading(" \n Budget \t\n review   Q3  "), "Budget review Q3"},
      {"a blank title ends the search", heading(" \t ") + "," + heading("Budget"), "No Subject"},
      {"an empty title does not", heading("") + "," + heading("Budget"), "Budget"},
      {"titles at depth 10 are not looked at", nested(8, heading("Deep")) + "," + nested(7, heading("Shallow")),
       "Shallow"},
  };
  for (const Case& c : cases) {
    // The group is the window's child (depth 1); its children are depth 2.
    EXPECT_EQ(onlyEmail(c.children + "," + from("From: Ann")).subject, c.subject) << c.name;
  }
}

TEST(OutlookGroupWalkTest, GroupAtDepthTenTakesNoSubject) {
  // The window's child is depth 1, so the group lies at depth 10.
  EXPECT_THAT(groupsOf(nested(9, message(heading("Budget") + "," + from("From: Ann")))),
              ElementsAre(OutlookEmail{"No Subject", "Ann", "", "", "", ""}));
  EXPECT_THAT(groupsOf(nested(9, message(heading("Budget")))), IsEmpty());
}

TEST(OutlookGroupWalkTest, SenderAndRecipients) {
  const OutlookEmail email =
      onlyEmail(from("from: nobody") + "," + from("From:nobody") + "," + from("To: Bo,  Cy \n") + "," +
                from("From:  Ann <ann@acme.com> ") + "," + from("From: Later") + "," + from("To: Later"));
  EXPECT_EQ(email.from, "Ann <ann@acme.com>");
  EXPECT_EQ(email.to, "Bo,  Cy");
}

TEST(OutlookGroupWalkTest, DateAndTime) {
  struct Case {
    const char* value;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"Wed 1/15/2025 9:12", "Wed 1/15/2025", "9:12"},
      {"Wed  1/15/2025 9:12", "Wed ", "9:12"},
      {"Wed\t1/15/2025 9:12", "", ""},  // matches, but splits in two parts only
      {"Wed 1/15/25 9:12", "", ""},
      {"Wed 1/15/2025 10:30 AM", "", ""},
      {"Wednesday 1/15/2025 9:12", "", ""},
  };
  for (const Case& c : cases) {
    const OutlookEmail email =
        onlyEmail(from("From: Ann") + "," + staticText(c.value) + "," + staticText("Thu 1/16/2025 8:00"));
    // A value that does not fill the fields leaves them to the later one.
    const bool matched = std::string(c.date).size() > 0;
    EXPECT_EQ(email.date, matched ? c.date : "Thu 1/16/2025") << c.value;
    EXPECT_EQ(email.time, matched ? c.time : "8:00") << c.value;
  }
}

TEST(OutlookGroupWalkTest, Body) {
  const std::string t80(80, 'a'), t100(100, 'b'), t120(120, 'c'), t150(150, 'd');
  struct Case {
    const char* name;
    std::string children;
    std::string body;
  };
  const Case cases[] = {
      {"a later title longer than 100 characters replaces the body; the last one wins",
       document(t80) + "," + document(t150) + "," + document(t120), t120},
      {"100 characters do not replace it", document(t80) + "," + document(t100), t80},
      {"web and scroll areas are containers", element("AXWebArea", "AXTitle", " Hello\n"), "Hello"},
      {"a container without a title gives nothing", document("") + "," + element("AXScrollArea", "AXTitle", "Hi"),
       "Hi"},
      {"other roles are no containers", heading("Subject") + "," + element("AXGroup", "AXTitle", "not a body"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(onlyEmail(from("From: Ann") + "," + c.children).body, c.body) << c.name;
}

TEST(OutlookGroupWalkTest, OnceABodyIsHeldNothingAtDepthFiveOrDeeperIsDescended) {
  // The group at depth 3: depth 4 always descends, depth 5 and deeper only while no body is
  // held. A blank container title is a body, an empty one.
  const std::string group = message(
      document(" \n ",
               R"({"AXRole": "AXGroup", "AXChildren": [{"$id": "under-body", "AXDescription": "From: Hidden"}]})") +
      "," +
      R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXGroup", "AXChildren": [{"$id": "at6", "AXDescription": "To: Hidden"}]}]},)" +
      R"({"AXRole": "AXGroup", "AXChildren": [{"AXDescription": "From: Ann"}]})");
  ScopedWorld world(worldWithElement(window(nested(2, group))));
  JournalCapture journal;
  EXPECT_THAT(findOutlookEmails(world.element("w"), kRules),
              ElementsAre(OutlookEmail{"No Subject", "Ann", "", "", "", ""}));
  const auto lines = journal.lines();
  EXPECT_THAT(attributesRead(lines, "under-body"), IsEmpty());
  EXPECT_THAT(attributesRead(lines, "at6"), IsEmpty());

  // A group at depth 5: the walk ends at the first element that gives a body.
  EXPECT_THAT(groupsOf(nested(4, message(document("Body") + "," + from("From: Ann")))), IsEmpty());
  EXPECT_THAT(
      groupsOf(nested(4, message(from("From: Ann") + "," + document("Body") + "," + document(std::string(120, 'x'))))),
      ElementsAre(OutlookEmail{"No Subject", "Ann", "", "", "", "Body"}));
}

TEST(OutlookGroupWalkTest, NothingAtDepth100IsReadAndCyclesEnd) {
  ScopedWorld world(worldWithElement(window(nested(98, message(from("From: Ann"))) + "," +
                                            nested(99, R"({"$id": "deep", "AXDescription": "Email message"})"))));
  JournalCapture journal;
  // The group sits at depth 99; its child at depth 100 is not read.
  EXPECT_THAT(findOutlookEmails(world.element("w"), kRules), IsEmpty());
  EXPECT_THAT(attributesRead(journal.lines(), "deep"), IsEmpty());

  ScopedWorld cyclic(worldWithElement(R"({"$id": "w", "AXChildren": [{"$ref": "w"},
      {"$id": "g", "AXDescription": "Email message", "AXChildren": [{"$ref": "g"}, {"AXDescription": "From: Ann"}]},
      {"$ref": "g"}]})"));
  EXPECT_THAT(findOutlookEmails(cyclic.element("w"), kRules),
              ElementsAre(OutlookEmail{"No Subject", "Ann", "", "", "", ""}));
}

std::string row(const std::string& value, const std::string& children = "") {
  return R"({"AXRole": "AXMenuItem", "AXValue": )" + jsonString(value) + R"(, "AXChildren": [)" + children + "]}";
}

std::vector<OutlookEmail> rowsOf(const std::string& children) {
  ScopedWorld world(worldWithElement(window(children)));
  return findEmailsFromList(world.element("w"), kRules);
}

TEST(OutlookListWalkTest, RowValues) {
  struct Case {
    const char* value;
    OutlookEmail expected;
  };
  const Case cases[] = {
      {"ann@acme.com Lunch plans 10:30 See you there selected",
       {"Lunch plans", "ann@acme.com", "", "Today", "10:30", "See you there"}},
      {"ann@acme.com 9:05 Short", {"", "ann@acme.com", "", "Today", "9:05", "Short"}},
      {"ann@acme.com Lunch 10:30 AM See you at 1/2",
       {"Lunch", "ann@acme.com", "", "Today", "10:30 AM", "See you at 1/2"}},
      {"ann@acme.com Lunch 10:30AM See you", {"Lunch", "ann@acme.com", "", "Today", "10:30AM", "See you"}},
      {"ann@acme.com Lunch 9:05 PM", {"Lunch", "ann@acme.com", "", "Today", "9:05 PM", ""}},
      {"ann@acme.com Lunch 9:05PM AM", {"Lunch", "ann@acme.com", "", "Today", "9:05PM", "AM"}},
      {"ann@acme.com Lunch 9:05 am see", {"Lunch", "ann@acme.com", "", "Today", "9:05", "am see"}},
      {"ann@acme.com Lunch plans", {"", "ann@acme.com", "", "Today", "", ""}},
      {"ann@acme.com Re: 10:30 12:00 later", {"Re:", "ann@acme.com", "", "Today", "10:30", "12:00 later"}},
  };
  for (const Case& c : cases) EXPECT_THAT(rowsOf(row(c.value)), ElementsAre(c.expected)) << c.value;
}

TEST(OutlookListWalkTest, RowsThatYieldNothingAreSearchedBelow) {
  const std::string inner = row("bo@acme.com Inner 8:00 hi");
  auto emails = rowsOf(row("Ann Lee Lunch 10:30 See you", inner) + "," + row("ann@acme.com Lunch plans", inner) + "," +
                       row("ann@acme.com Lunch 10:30 Hi", inner) + "," +
                       R"({"AXRole": "AXStaticText", "AXValue": "cy@acme.com Text 9:00 no row"})");
  ASSERT_EQ(emails.size(), 3u);
  EXPECT_EQ(emails[0].subject, "Inner");
  EXPECT_EQ(emails[1].subject, "");
  EXPECT_EQ(emails[1].from, "ann@acme.com");
  EXPECT_EQ(emails[2].subject, "Lunch");
  // Only two words: not a row, its children are searched.
  EXPECT_THAT(rowsOf(row("ann@acme.com Lunch", inner)),
              ElementsAre(OutlookEmail{"Inner", "bo@acme.com", "", "Today", "8:00", "hi"}));
}

TEST(OutlookRecordsTest, EmailKeysAreItsFieldNames) {
  const json::Value v = OutlookEmail{"s", "f", "t", "d", "h", "b"}.toJson();
  ASSERT_NE(v.asObject(), nullptr);
  std::vector<std::string> keys;
  for (const auto& [key, value] : *v.asObject()) keys.push_back(key + "=" + *value.asString());
  EXPECT_THAT(keys, ElementsAre("subject=s", "from=f", "to=t", "date=d", "time=h", "body=b"));
}

}  // namespace
}  // namespace mail::outlook::browser
