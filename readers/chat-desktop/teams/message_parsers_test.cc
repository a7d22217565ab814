#include "readers/chat-desktop/teams/message_parsers.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/testing.h"

namespace teams::desktop {
namespace {

// The parsers read no clock; a fixed one shows that nothing here depends on it.
constexpr const char* kFixedClock = R"({"now": "2025-01-15T10:30:00.000Z", "timeZone": "Asia/Kolkata"})";

std::string show(const std::optional<TeamsMessage>& m) {
  if (!m) return "nothing";
  return "[" + m->sender + "|" + m->message + "|" + m->time + "|" + m->date + "]";
}

std::string show(const std::optional<DateTime>& p) { return p ? "[" + p->date + "|" + p->time + "]" : "nothing"; }

TEST(TeamsMessageDescription, Table) {
  platform::testing::ScopedWorld world(kFixedClock);
  struct Case {
    const char* description;
    const char* expected;  // [sender|message|time|date]
  };
  const Case cases[] = {
      {"Sounds great Alice Brown 12 March 2025 3:45 PM.", "[Alice Brown|Sounds great|3:45 PM|12 March]"},
      {"Sent Thanks Bob Today at 9:05 AM", "[Bob|Thanks|9:05 AM|Today]"},
      {"Running late Bob Today at 9:05 AM", "[late Bob|Running|9:05 AM|Today]"},
      {"Hello 12 March 2025 3:45 PM", "[Unknown|Hello|3:45 PM|12 March]"},
      {"Alice Brown 12 March 2025 3:45 PM", "nothing"},
      {"Hello there", "nothing"},
      {"Great work Alice 12 March 2025 15:45", "nothing"},
      {"New Apps are live Alice Today at 9:00 AM", "nothing"},
      {"Profile picture of Alice Today at 9:00 AM", "nothing"},
      {"Call me Today at 3 please Alice Today at 2:10 PM", "[Alice|Call me Today at 3 please|2:10 PM|Today]"},
      {"Moved from Yesterday at 9 Alice Today at 8:00 AM", "[Alice|Moved from Yesterday at 9|8:00 AM|Today]"},
      {"Deploy done Priya Yesterday at 6:30 PM", "[Priya|Deploy done|6:30 PM|Yesterday]"},
      {"Hi Bob  Today at 10:00 AM", "[Unknown|Hi Bob|10:00 AM|Today]"},
      {"Waiting for another message. We'll send this soon. Hi Bob Today at "
       "10:00 AM",
       "[Bob|Hi|10:00 AM|Today]"},
      // Without the waiting status the text is kept whole.
      {"We'll send this soon. Hi Bob Today at 10:00 AM", "[Bob|We'll send this soon. Hi|10:00 AM|Today]"},
      {"Sent Sending... Hi Bob Today at 1:00 PM", "[Bob|Hi|1:00 PM|Today]"},
      // One final "." goes, a second stays with the time.
      {"Hi Bob Today at 3:45 PM..", "[Bob|Hi|3:45 PM.|Today]"},
      // Nothing after the marker: an empty time.
      {"Hi Bob Today at ", "[Bob|Hi||Today]"},
      // Common words are matched after lower-casing; names need a letter first.
      {"Great THANKS Today at 1:00 PM", "[Unknown|Great THANKS|1:00 PM|Today]"},
      {"Meet at 5pm 3pm Today at 1:00 PM", "[Unknown|Meet at 5pm 3pm|1:00 PM|Today]"},
      {"ok \u00c9lodie Today at 1:00 PM", "[\u00c9lodie|ok|1:00 PM|Today]"},
      // The stamp: at the very end, one space between parts, a leading zero
      // kept, the year dropped.
      {"Hi Bob 05 March 2025 3:45 PM", "[Bob|Hi|3:45 PM|05 March]"},
      {"Hi Bob 12 March 2025 3:45 PM later", "nothing"},
      {"Hi Bob 12  March 2025 3:45 PM", "nothing"},
      {"Hi Bob 12 march 2025 3:45 PM", "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(parseTeamsMessageDescription(c.description)), c.expected) << c.description;
}

TEST(TeamsHeadingTitle, Table) {
  platform::testing::ScopedWorld world(kFixedClock);
  struct Case {
    const char* title;
    const char* currentDate;
    const char* currentTime;
    const char* expected;
  };
  const Case cases[] = {
      {"Quarterly report by Alice Brown", "", "", "[Alice Brown|Quarterly report||Today]"},
      {"Design by committee by Carol", "12 March", "3:45 PM", "[Carol|Design by committee|3:45 PM|12 March]"},
      {"Notes by ", "", "9:00 AM", "[Unknown|Notes|9:00 AM|Today]"},
      {"by Alice", "", "", "nothing"},
      {" by Alice", "", "", "nothing"},
      {"Last message: hello by Bob", "", "", "nothing"},
      {"Shared by Placeholder Excluded-Author by Bob", "", "", "nothing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(parseTeamsHeadingTitle(c.title, c.currentDate, c.currentTime)), c.expected) << c.title;
}

TEST(TeamsDateHeading, Table) {
  platform::testing::ScopedWorld world(kFixedClock);
  struct Case {
    const char* text;
    const char* expected;  // [date|time]
  };
  const Case cases[] = {
      {"Tuesday, 12 March 2025 3:45 PM", "[12 March|3:45 PM]"},
      {"12 march 2025 3:45 PM", "nothing"},
      {"Mayday 12 June 2025 3:45 PM", "[12 June|3:45 PM]"},
      {"12 March 2025 15:45", "nothing"},
      {"Posted 1 May 2024 9:00 AM by Dana", "[1 May|9:00 AM]"},
      {"12 March 2025  3:45 PM", "nothing"},
      {"Today", "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(parseDateTimeHeading(c.text)), c.expected) << c.text;
}

TEST(TeamsChildDateTime, Table) {
  platform::testing::ScopedWorld world(kFixedClock);
  struct Case {
    const char* description;
    const char* expected;  // [date|time]
  };
  const Case cases[] = {
      {"Alice Yesterday at 11:02 A", "[Yesterday|11:02 AM]"},
      {"Alice Today at 3:45 PM.", "[Today|3:45 PM]"},
      {"Edited Today at 3 P.", "[Today|3 PM]"},
      {"Alice Today at 3:45 PM Yesterday at 1:00 PM", "[Today|3:45 PM Yesterday at 1:00 PM]"},
      {"We'll send this soon. Today at 9:00 AM", "nothing"},
      {"Pending. We'll send this soon. Alice Yesterday at 9:00 AM", "[Yesterday|9:00 AM]"},
      {"Posted 3 January 2025 10:15 AM", "[3 January|10:15 AM]"},
      {"Reactions 2", "nothing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(extractDateTimeFromDescription(c.description)), c.expected) << c.description;
}

}  // namespace
}  // namespace teams::desktop
