#include "readers/chat-browser/teams/message_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace teams::browser {
namespace {

TEST(TeamsWebDescription, Table) {
  struct Case {
    const char* description;
    std::optional<TeamsMessage> expected;
  };
  const Case cases[] = {
      // day word and " at "
      {"Hello everyone John Smith Today at 10:30 AM.",
       TeamsMessage{"John Smith", "Hello everyone", "10:30 AM", "Today"}},
      {"Sent Thanks for the update Jane Yesterday at 9:15 AM.",
       TeamsMessage{"update Jane", "Thanks for the", "9:15 AM", "Yesterday"}},
      {"Ship it Ana Friday at 17:05.", TeamsMessage{"Ana", "Ship it", "17:05", "Friday"}},
      // full date, 24-hour clock, year dropped
      {"Let us sync Alex Kim 5 March 2025 14:30.", TeamsMessage{"Alex Kim", "Let us sync", "14:30", "5 March"}},
      {"Let us sync Alex Kim 5 \tMarch  2025 \t14:30.", TeamsMessage{"Alex Kim", "Let us sync", "14:30", "5 March"}},
      // " at " wins over a full date; no day word before the time
      {"See you at the meeting Alex Kim 5 March 2025 14:30.",
       TeamsMessage{"Unknown", "See you", "the meeting Alex Kim 5 March 2025 14:30", "Today"}},
      // several " at ": the last one splits off the time
      {"Meet at noon at the cafe Bo Lin Today at 8:00.",
       TeamsMessage{"Bo Lin", "Meet at noon at the cafe", "8:00", "Today"}},
      // a name only: no message
      {"John Smith Today at 10:30 AM.", std::nullopt},
      // one word before the time
      {"Hello Today at 10:30.", TeamsMessage{"Unknown", "Hello", "10:30", "Today"}},
      // the last word starts with a digit or a symbol: no sender
      {"Order number 42 Today at 10:30.", TeamsMessage{"Unknown", "Order number 42", "10:30", "Today"}},
      {"Nice work \xF0\x9F\x8E\x89 Today at 10:30.",
       TeamsMessage{"Unknown", "Nice work \xF0\x9F\x8E\x89", "10:30", "Today"}},
      // a common word right before the time
      {"Got it thanks Today at 10:30.", TeamsMessage{"Unknown", "Got it thanks", "10:30", "Today"}},
      // a common word stops the walk after one accepted word
      {"Call me Maria Today at 10:30.", TeamsMessage{"Maria", "Call me", "10:30", "Today"}},
      // lower case names are names; non-Latin letters are letters
      {"ping me later bob ross Today at 10:30.", TeamsMessage{"bob ross", "ping me later", "10:30", "Today"}},
      {"Привет всем Ольга Today at 10:30.", TeamsMessage{"всем Ольга", "Привет", "10:30", "Today"}},
      // day words are case-sensitive and need the space before them
      {"Lunch plans Ana today at 12:00.", TeamsMessage{"Ana today", "Lunch plans", "12:00", "Today"}},
      {"Lunch plans AnaToday at 12:00.", TeamsMessage{"plans AnaToday", "Lunch", "12:00", "Today"}},
      // two spaces: an empty word stops the sender walk
      {"Lunch plans  Ana Today at 12:00.", TeamsMessage{"Ana", "Lunch plans", "12:00", "Today"}},
      {"Lunch plans Ana  Today at 12:00.", TeamsMessage{"Unknown", "Lunch plans Ana", "12:00", "Today"}},
      // blanks around the time are trimmed
      {"Ok Ana Today at  9:00 \t.", TeamsMessage{"Ana", "Ok", "9:00", "Today"}},
      // rejections: no final full stop, a control label, no time at all, a full date that is not last
      {"Hello everyone John Smith Today at 10:30 AM", std::nullopt},
      {"Find in chat John Today at 10:30.", std::nullopt},
      {"More message options.", std::nullopt},
      {"Hello everyone John Smith.", std::nullopt},
      {"Sync Alex Kim 5 March 2025 2:30 PM.", std::nullopt},
      {"Sync Alex Kim 5 Marchy 2025 14:30.", std::nullopt},
      {".", std::nullopt},
      // the status prefix goes first, so the day word has no space before it and is the message
      {"Sent Today at 9:00.", TeamsMessage{"Unknown", "Today", "9:00", "Today"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTeamsMessageDescription(c.description), c.expected) << c.description;
}

}  // namespace
}  // namespace teams::browser
