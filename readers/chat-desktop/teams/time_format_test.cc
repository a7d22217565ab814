#include "readers/chat-desktop/teams/time_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "readers/chat-common/display_time_testing.h"

namespace teams::desktop {
namespace {

TEST(TeamsTimeFormat, Table) {
  // Wednesday 15 January 2025 in the user's zone.
  chat::testing::expectDisplayTimes(formatTimestamp,
                                    platform::testing::worldAt("2025-01-15T10:30:00.000Z", "Asia/Kolkata"),
                                    {
                                        {"Today", "3:45 PM", "Jan 15, 3:45 PM IST"},
                                        {"Yesterday", "9:05 AM", "Jan 14, 9:05 AM IST"},
                                        {"TODAY", "", "Jan 15 IST"},
                                        {"yesterday", "", "Jan 14 IST"},
                                        {"12 March", "10:00 AM", "Mar 12, 10:00 AM IST"},
                                        {"05 March", "", "Mar 5 IST"},
                                        {"-5 March", "", "Mar -5 IST"},
                                        {"March 5, 2024", "1:00 PM", "Mar 5, 1:00 PM IST"},
                                        {"March 5th", "1:00 PM", "March 5th, 1:00 PM IST"},
                                        {"March", "", "March IST"},
                                        {"12 Mar", "1:00 PM", "12 Mar, 1:00 PM IST"},
                                        {"12 march", "", "12 march IST"},
                                        {"12  March", "", "Mar 12 IST"},
                                        {"Monday", "3:45 PM", "Monday, 3:45 PM IST"},
                                        {"", "3:45 PM", "Jan 15, 3:45 PM IST"},
                                        {"Today", "15:30", "Jan 15, 15:30 IST"},
                                        {"Today", " 3:45 PM.", "Jan 15,  3:45 PM. IST"},
                                        {"", "", "Unknown time"},
                                    });
}

TEST(TeamsTimeFormat, RelativeDatesFollowTheUsersCalendarDay) {
  struct Case {
    const char* now;
    const char* zone;
    const char* today;
    const char* yesterday;
  };
  const Case cases[] = {
      {"2025-03-01T09:00:00.000Z", "Asia/Kolkata", "Mar 1 IST", "Feb 28 IST"},
      {"2024-03-01T09:00:00.000Z", "Asia/Kolkata", "Mar 1 IST", "Feb 29 IST"},
      {"2025-01-01T09:00:00.000Z", "Asia/Kolkata", "Jan 1 IST", "Dec 31 IST"},
      // Still the evening before in New York, already the next morning in
      // Kolkata.
      {"2025-03-01T02:00:00.000Z", "America/New_York", "Feb 28 IST", "Feb 27 IST"},
      {"2025-02-28T20:00:00.000Z", "Asia/Kolkata", "Mar 1 IST", "Feb 28 IST"},
  };
  for (const Case& c : cases) {
    platform::testing::ScopedWorld world(platform::testing::worldAt(c.now, c.zone));
    EXPECT_EQ(formatTimestamp("Today", ""), c.today) << c.now << " " << c.zone;
    EXPECT_EQ(formatTimestamp("Yesterday", ""), c.yesterday) << c.now << " " << c.zone;
  }
}

}  // namespace
}  // namespace teams::desktop
