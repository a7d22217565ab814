#include "readers/chat-browser/discord/time_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "readers/chat-common/display_time_testing.h"

namespace discord::browser {
namespace {

void expectAll(const std::string& world, std::initializer_list<chat::testing::DisplayTimeCase> cases) {
  chat::testing::expectDisplayTimes(formatTimestamp, world, cases);
}

// Wednesday 15 January 2025, 16:00 in Kolkata.
const std::string kWednesday = platform::testing::worldAt("2025-01-15T10:30:00Z", "Asia/Kolkata");

TEST(DiscordWebTimeFormatTest, RelativeDates) {
  expectAll(kWednesday, {
                            {"Today", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"TODAY", "", "Jan 15 IST"},
                            {"yesterday", "", "Jan 14 IST"},
                            {"YeStErDaY", "9:00 AM", "Jan 14, 9:00 AM IST"},
                            {"Monday", "3:45 PM", "Jan 13, 3:45 PM IST"},
                            {"tuesday", "", "Jan 14 IST"},
                            {"Wednesday", "", "Jan 8 IST"},  // today's weekday: a week back
                            {"THURSDAY", "", "Jan 9 IST"},
                            {"friday", "11:00 AM", "Jan 10, 11:00 AM IST"},
                            {"Saturday", "", "Jan 11 IST"},
                            {"sunday", "", "Jan 12 IST"},
                            // Whole-text matches only.
                            {" monday", "1:00 PM", " monday, 1:00 PM IST"},
                            {"Today ", "", "Today  IST"},
                            {"Mon", "", "Mon IST"},
                        });
}

TEST(DiscordWebTimeFormatTest, SlashDates) {
  expectAll(kWednesday, {
                            {"3/4", "1:00 PM", "Mar 4, 1:00 PM IST"},  // month first
                            {"12/25/2024", "3:45 PM", "Dec 25, 3:45 PM IST"},
                            {"25/12", "", "Dec 25 IST"},  // cannot be a month: day first
                            {"15/01/2025", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"03/04", "", "Mar 4 IST"},
                            {"+3/+4", "", "Mar 4 IST"},
                            {"13/13", "9:00 AM", "13/13, 9:00 AM IST"},
                            {"0/5", "", "0/5 IST"},
                            {"-5/3", "", "-5/3 IST"},
                            {"/5", "", "/5 IST"},
                            {"3", "", "3 IST"},
                            {"99999999999999999999/3", "", "99999999999999999999/3 IST"},  // out of range: 0
                            // The second number is not checked when the first is a month.
                            {"3/40", "", "Mar 40 IST"},
                            {"3/x", "", "Mar 0 IST"},
                            {" 3/4", "", " 3/4 IST"},  // a space makes it no number
                            // A slash date never counts as a weekday or a relative date.
                            {"monday/1", "", "monday/1 IST"},
                        });
}

TEST(DiscordWebTimeFormatTest, EmptyPartsAndUnrecognisedDates) {
  expectAll(kWednesday, {
                            {"", "", "Unknown time"},
                            {"", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"", "12/25/2024 3:45 PM", "Jan 15, 12/25/2024 3:45 PM IST"},
                            {"January 5, 2025", "3:45 PM", "January 5, 2025, 3:45 PM IST"},
                            {"Last week", "", "Last week IST"},
                            {"Today", " 9:00 AM ", "Jan 15,  9:00 AM  IST"},  // the time is used as received
                            {"Today", "21:05", "Jan 15, 21:05 IST"},
                        });
}

TEST(DiscordWebTimeFormatTest, MonthAndYearBoundaries) {
  // Saturday 1 March 2025.
  expectAll(platform::testing::worldAt("2025-03-01T06:00:00Z", "Asia/Kolkata"),
            {
                {"Yesterday", "", "Feb 28 IST"},
                {"Friday", "", "Feb 28 IST"},
                {"Saturday", "", "Feb 22 IST"},
                {"", "8:00 AM", "Mar 1, 8:00 AM IST"},
            });
  // Friday 1 March 2024, a leap year.
  expectAll(platform::testing::worldAt("2024-03-01T06:00:00Z", "Asia/Kolkata"), {{"yesterday", "", "Feb 29 IST"}});
  // Wednesday 1 January 2025.
  expectAll(platform::testing::worldAt("2025-01-01T06:00:00Z", "Asia/Kolkata"), {
                                                                                    {"Yesterday", "", "Dec 31 IST"},
                                                                                    {"Monday", "", "Dec 30 IST"},
                                                                                });
}

TEST(DiscordWebTimeFormatTest, DatesAreTheUsersLocalDates) {
  // 20:00 UTC on the 15th is already Thursday the 16th in Kolkata.
  expectAll(platform::testing::worldAt("2025-01-15T20:00:00Z", "Asia/Kolkata"),
            {
                {"Today", "", "Jan 16 IST"},
                {"Yesterday", "", "Jan 15 IST"},
                {"Thursday", "", "Jan 9 IST"},
                {"", "1:30 AM", "Jan 16, 1:30 AM IST"},
            });
  // 05:00 UTC on the 15th is still Tuesday the 14th in Los Angeles.
  expectAll(platform::testing::worldAt("2025-01-15T05:00:00Z", "America/Los_Angeles"), {
                                                                                           {"today", "", "Jan 14 IST"},
                                                                                           {"Tuesday", "", "Jan 7 IST"},
                                                                                       });
}

}  // namespace
}  // namespace discord::browser
