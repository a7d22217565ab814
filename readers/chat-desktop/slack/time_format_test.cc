#include "readers/chat-desktop/slack/time_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "readers/chat-common/display_time_testing.h"

namespace slack {
namespace {

void expectAll(const std::string& world, std::initializer_list<chat::testing::DisplayTimeCase> cases) {
  chat::testing::expectDisplayTimes(formatTimestamp, world, cases);
}

TEST(SlackTimeFormatTest, MidWeekInJanuary) {
  // Wednesday 15 January 2025 in the user's zone.
  expectAll(platform::testing::worldAt("2025-01-15T10:30:00.000Z", "Asia/Kolkata"),
            {
                {"Today", "10:42 AM", "Jan 15, 10:42 AM IST"},
                {"yesterday", "9:00 PM", "Jan 14, 9:00 PM IST"},
                {"Monday", "3:45 PM", "Jan 13, 3:45 PM IST"},
                {"Tuesday", "", "Jan 14 IST"},
                {"Wednesday", "8:00 AM", "Jan 8, 8:00 AM IST"},
                {"Thursday", "", "Jan 9 IST"},
                {"SUNDAY", "1:00 PM", "Jan 12, 1:00 PM IST"},
                {"January 15th", "3:45 PM", "January 15th, 3:45 PM IST"},
                {"Jan 5th", "3:45 PM", "Jan 5th, 3:45 PM IST"},
                {"Wednesday, January 15th", "3:45 PM", "Wednesday, January 15th, 3:45 PM IST"},
                {" Monday", "3:45 PM", " Monday, 3:45 PM IST"},
                {"", "3:45 PM", "Jan 15, 3:45 PM IST"},
                {"Today", "", "Jan 15 IST"},
                {"", "", "Unknown time"},
                {"Today", " 15:45 ", "Jan 15,  15:45  IST"},
            });
}

TEST(SlackTimeFormatTest, RelativeDatesCrossMonthAndYear) {
  // Saturday 1 March 2025.
  expectAll(platform::testing::worldAt("2025-03-01T12:00:00.000Z", "UTC"),
            {
                {"Yesterday", "9:00 AM", "Feb 28, 9:00 AM IST"},
                {"Friday", "", "Feb 28 IST"},
                {"Saturday", "", "Feb 22 IST"},
                {"Sunday", "1:00 PM", "Feb 23, 1:00 PM IST"},
            });
  // Friday 1 March 2024, a leap year; Wednesday 1 January 2025.
  expectAll(platform::testing::worldAt("2024-03-01T12:00:00.000Z", "UTC"), {{"Yesterday", "", "Feb 29 IST"}});
  expectAll(platform::testing::worldAt("2025-01-01T12:00:00.000Z", "UTC"),
            {{"Yesterday", "", "Dec 31 IST"}, {"Monday", "", "Dec 30 IST"}, {"Today", "", "Jan 1 IST"}});
}

TEST(SlackTimeFormatTest, TodayIsTheUsersLocalDay) {
  // 20:00 UTC on 15 January is already Thursday 16 January in Kolkata, still the 15th in New York.
  expectAll(platform::testing::worldAt("2025-01-15T20:00:00.000Z", "Asia/Kolkata"),
            {{"Today", "", "Jan 16 IST"}, {"Wednesday", "", "Jan 15 IST"}, {"", "1:30 AM", "Jan 16, 1:30 AM IST"}});
  expectAll(platform::testing::worldAt("2025-01-15T20:00:00.000Z", "America/New_York"),
            {{"Today", "", "Jan 15 IST"}, {"Wednesday", "", "Jan 8 IST"}});
}

}  // namespace
}  // namespace slack
