#include "readers/chat-browser/teams/time_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "readers/chat-common/display_time_testing.h"

namespace teams::browser {
namespace {

void expectAll(std::initializer_list<chat::testing::DisplayTimeCase> cases) {
  chat::testing::expectDisplayTimes(formatTimestamp, cases);
}

TEST(TeamsWebTimeFormat, WednesdayFifteenthOfJanuary) {
  platform::testing::ScopedWorld world(platform::testing::worldAt("2025-01-15T10:30:00.000Z", "Asia/Kolkata"));
  expectAll({
      {"Today", "14:30", "Jan 15, 2:30 PM IST"},
      {"Yesterday", "09:05", "Jan 14, 9:05 AM IST"},
      {"Monday", "00:15", "Jan 13, 12:15 AM IST"},
      {"Wednesday", "12:00", "Jan 8, 12:00 PM IST"},
      {"Thursday", "", "Jan 9 IST"},
      {"Tuesday", "", "Jan 14 IST"},
      {"Sunday", "", "Jan 12 IST"},
      {"Saturday", "", "Jan 11 IST"},
      {"12 March", "23:59", "Mar 12, 11:59 PM IST"},
      {"05 March", "", "Mar 5 IST"},
      {"12 March", "3:45 PM", "Mar 12, 3:45 PM IST"},
      {"Today", "14:30:15", "Jan 15, 2:30 PM IST"},
      {"March 12", "10:00", "March 12, 10:00 AM IST"},
      {"", "18:45", "Jan 15, 6:45 PM IST"},
      {"Today", "noon", "Jan 15, noon IST"},
      {"Today", "", "Jan 15 IST"},
      {"", "", "Unknown time"},
      // letter case of relative dates is ignored; text around them is not
      {"TODAY", "1:00", "Jan 15, 1:00 AM IST"},
      {"yesterday", "", "Jan 14 IST"},
      {"MONDAY", "", "Jan 13 IST"},
      {" Monday", "", " Monday IST"},
      // the clock: hours 0, 11, 12, 13, 23; minutes as written; the hour must be a whole number
      {"Today", "0:00", "Jan 15, 12:00 AM IST"},
      {"Today", "11:59", "Jan 15, 11:59 AM IST"},
      {"Today", "12:01", "Jan 15, 12:01 PM IST"},
      {"Today", "13:5", "Jan 15, 1:5 PM IST"},
      {"Today", "+07:30", "Jan 15, 7:30 AM IST"},
      {"Today", "-1:30", "Jan 15, -1:30 AM IST"},
      {"Today", "9 h:30", "Jan 15, 9 h:30 IST"},
      {"Today", "1:00 am", "Jan 15, 1:00 am AM IST"},
      {"Today", "7:15 PM", "Jan 15, 7:15 PM IST"},
      {"Today", ":", "Jan 15, : IST"},
      // any text after " at " comes through as the time
      {"Today", "the meeting Alex 5 March 2025 14:30", "Jan 15, the meeting Alex 5 March 2025 14:30 IST"},
      // month names: the first part must be a number; a single space separates the parts
      {"5 May", "", "May 5 IST"},
      {"+5 May", "", "May 5 IST"},
      {"5  May", "", "May 5 IST"},
      {"5 Mayday", "", "May 5 IST"},
      {"May", "", "May IST"},
      {"5 may", "", "5 may IST"},
      {"Later", "", "Later IST"},
  });
}

TEST(TeamsWebTimeFormat, AcrossAMonthEnd) {
  // Saturday 1 March 2025.
  platform::testing::ScopedWorld world(platform::testing::worldAt("2025-03-01T06:00:00.000Z", "Asia/Kolkata"));
  expectAll({
      {"Yesterday", "", "Feb 28 IST"},
      {"Friday", "10:00", "Feb 28, 10:00 AM IST"},
      {"Saturday", "", "Feb 22 IST"},
      {"Sunday", "", "Feb 23 IST"},
      {"Today", "", "Mar 1 IST"},
  });
}

// Relative dates are the user's own: the same instant is a different day in another zone, and a
// leap year has its 29 February.
TEST(TeamsWebTimeFormat, UsersTimeZoneAndCalendar) {
  {
    platform::testing::ScopedWorld world(
        platform::testing::worldAt("2024-03-01T20:00:00.000Z", "Asia/Kolkata"));  // 2 March, 01:30
    expectAll({{"Today", "", "Mar 2 IST"}, {"Yesterday", "", "Mar 1 IST"}, {"Friday", "", "Mar 1 IST"}});
  }
  {
    platform::testing::ScopedWorld world(
        platform::testing::worldAt("2024-03-01T20:00:00.000Z", "America/Los_Angeles"));  // 1 March, 12:00
    expectAll({{"Today", "", "Mar 1 IST"}, {"Yesterday", "", "Feb 29 IST"}, {"", "8:00", "Mar 1, 8:00 AM IST"}});
  }
  {
    platform::testing::ScopedWorld world(platform::testing::worldAt("2025-01-01T03:00:00.000Z", "Europe/Berlin"));
    expectAll({{"Yesterday", "", "Dec 31 IST"}, {"Wednesday", "", "Dec 25 IST"}});
  }
}

}  // namespace
}  // namespace teams::browser
