#include "readers/chat-browser/common/personal_chat.h"

#include <gtest/gtest.h>

namespace chat {
namespace {

TEST(PersonalChatTest, FormatTimestampLabelsOnlyTwelveHourTimes) {
  const struct {
    const char* time;
    const char* expected;
  } cases[] = {
      {"", "Unknown time"},
      {"10:42 AM", "10:42 AM IST"},
      {"Mar 7, 10:42 PM", "Mar 7, 10:42 PM IST"},
      {"10:42 AM IST", "10:42 AM IST"},
      {"ISTANBUL 9:00 PM", "ISTANBUL 9:00 PM"},  // holds "IST" already
      {"10:42 am", "10:42 am"},
      {"22:15", "22:15"},
      {"Jan 5, 22:15", "Jan 5, 22:15"},
      {"Jan 5", "Jan 5"},
      {"CAMPUS", "CAMPUS IST"},  // "AM" anywhere counts
      {" ", " "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTimestamp(c.time), c.expected) << "'" << c.time << "'";
}

}  // namespace
}  // namespace chat
