#include "readers/chat-desktop/discord/time_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "readers/chat-common/display_time_testing.h"

namespace discord::desktop {
namespace {

void expectAll(const std::string& world, std::initializer_list<chat::testing::DisplayTimeCase> cases) {
  chat::testing::expectDisplayTimes(formatTimestamp, world, cases);
}

// Wednesday 15 January 2025, 16:00 in Kolkata.
const std::string kWednesday = platform::testing::worldAt("2025-01-15T10:30:00.000Z", "Asia/Kolkata");

TEST(DiscordTimeFormatTest, RelativeDates) {
  expectAll(kWednesday, {
                            {"Today", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"TODAY", "", "Jan 15 IST"},
                            {"Yesterday", "", "Jan 14 IST"},
                            {"Monday", "3:45 PM", "Jan 13, 3:45 PM IST"},
                            {"Wednesday", "", "Jan 8 IST"},  // today's weekday: a week back
                            {"friday", "11:00 AM", "Jan 10, 11:00 AM IST"},
                            {"Thursday", "", "Jan 9 IST"},
                            {"Sunday", "", "Jan 12 IST"},
                            {"Tuesday", "", "Jan 14 IST"},
                            {" Monday", "", " Monday IST"},  // whole-text equality, no trimming
                            {"Mon", "", "Mon IST"},
                        });
}

TEST(DiscordTimeFormatTest, SlashAndWrittenDates) {
  expectAll(kWednesday, {
                            {"15/01/2025", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"05/03/2025", "", "Mar 5 IST"},
                            {"3/5", "1:00 PM", "May 3, 1:00 PM IST"},  // day first
                            {"+3/05", "", "May 3 IST"},
                            {"31/12", "", "Dec 31 IST"},
                            {"12/25/2024", "3:45 PM", "12/25/2024, 3:45 PM IST"},  // no month 25
                            {"15/0/2025", "", "15/0/2025 IST"},
                            {"99/1", "", "99/1 IST"},  // no day 99
                            {"0/1", "", "0/1 IST"},
                            {"-5/3", "", "-5/3 IST"},
                            {"3 /5", "", "3 /5 IST"},
                            {"3/", "", "3/ IST"},
                            {"/", "", "/ IST"},
                            {"today/1", "", "today/1 IST"},  // a slash date never becomes a weekday
                            {"January 5, 2025", "3:45 PM", "January 5, 2025, 3:45 PM IST"},
                        });
}

TEST(DiscordTimeFormatTest, MissingParts) {
  expectAll(kWednesday, {
                            {"", "", "Unknown time"},
                            {"", "3:45 PM", "Jan 15, 3:45 PM IST"},
                            {"", "12/25/2024 3:45 PM", "12/25/2024 3:45 PM IST"},  // its own date
                            {"", " 3:45 PM ", "Jan 15,  3:45 PM  IST"},            // time shown as found
                            {"Today", "", "Jan 15 IST"},
                        });
}

TEST(DiscordTimeFormatTest, CalendarEdgesInTheUsersZone) {
  // Saturday 1 March 2025.
  expectAll(platform::testing::worldAt("2025-03-01T12:00:00Z", "Europe/London"),
            {
                {"Yesterday", "9:00 AM", "Feb 28, 9:00 AM IST"},
                {"Friday", "", "Feb 28 IST"},
                {"Saturday", "", "Feb 22 IST"},
            });
  // 20:00 UTC on 14 January is already Wednesday 15 January in Kolkata.
  expectAll(platform::testing::worldAt("2025-01-14T20:00:00Z", "Asia/Kolkata"),
            {{"Today", "", "Jan 15 IST"}, {"", "1 PM", "Jan 15, 1 PM IST"}});
  // ... and still Tuesday 14 January in New York.
  expectAll(platform::testing::worldAt("2025-01-15T03:00:00Z", "America/New_York"), {{"Today", "", "Jan 14 IST"}});
  expectAll(platform::testing::worldAt("2025-01-01T08:00:00Z", "UTC"),
            {{"Yesterday", "", "Dec 31 IST"}, {"Tuesday", "", "Dec 31 IST"}});
  expectAll(platform::testing::worldAt("2024-03-01T08:00:00Z", "UTC"), {{"Yesterday", "", "Feb 29 IST"}});
}

}  // namespace
}  // namespace discord::desktop
