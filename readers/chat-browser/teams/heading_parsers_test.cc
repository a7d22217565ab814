#include "readers/chat-browser/teams/heading_parsers.h"

#include <gtest/gtest.h>

#include <optional>

namespace teams::browser {
namespace {

TEST(TeamsWebDateHeading, Table) {
  struct Case {
    const char* heading;
    std::optional<DateTime> expected;
  };
  const Case cases[] = {
      {"5 March 2025 14:30", DateTime{"5 March", "14:30"}},
      {"Wednesday, 15 January 2025 09:05 (edited)", DateTime{"15 January", "09:05"}},
      {"31 December 2024 23:59:58", DateTime{"31 December", "23:59"}},
      // the time is as written, AM or PM not taken
      {"5 March 2025 2:30 PM", DateTime{"5 March", "2:30"}},
      // the year is required; one space only between the parts; case-sensitive month
      {"5 March 14:30", std::nullopt},
      {"5  March 2025 14:30", std::nullopt},
      {"5 march 2025 14:30", std::nullopt},
      // a month named earlier in the year list without a stamp does not hide a later one
      {"Marching on: 7 May 2025 8:00", DateTime{"7 May", "8:00"}},
      {"Plan by Alice", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDateTimeHeading(c.heading), c.expected) << c.heading;
}

TEST(TeamsWebHeadingTitle, Table) {
  struct Case {
    const char* title;
    const char* currentDate;
    const char* currentTime;
    std::optional<TeamsMessage> expected;
  };
  const Case cases[] = {
      {"Release notes by Daniel Okafor", "5 March", "14:30",
       TeamsMessage{"Daniel Okafor", "Release notes", "14:30", "5 March"}},
      {"Release notes by Daniel Okafor", "", "", TeamsMessage{"Daniel Okafor", "Release notes", "", "Today"}},
      // split at the last " by "
      {"Written by hand by Mei", "", "9:00", TeamsMessage{"Mei", "Written by hand", "9:00", "Today"}},
      {" \tRelease notes\t by  Ana \t", "Yesterday", "", TeamsMessage{"Ana", "Release notes", "", "Yesterday"}},
      {"Release notes by ", "", "", TeamsMessage{"Unknown", "Release notes", "", "Today"}},
      {" by Ana", "", "", std::nullopt},
      {"Last message: see you by Ana", "", "", std::nullopt},
      {"Stand-up notes Last message: ok by the way by Ana", "", "", std::nullopt},
      {"Standby", "", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseTeamsHeadingTitle(c.title, c.currentDate, c.currentTime), c.expected) << c.title;
}

}  // namespace
}  // namespace teams::browser
