// For the tests of the chat readers' time formatters: tables of date and time texts and the
// display time each gives.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/testing.h"

namespace chat::testing {

struct DisplayTimeCase {
  const char* date;
  const char* time;
  const char* expected;
};

using FormatTimestamp = std::string (*)(std::string_view date, std::string_view time);

// Expects each case's display time from `format` under the current world's clock and zone.
inline void expectDisplayTimes(FormatTimestamp format, std::initializer_list<DisplayTimeCase> cases) {
  for (const DisplayTimeCase& c : cases)
    EXPECT_EQ(format(c.date, c.time), c.expected) << "date '" << c.date << "', time '" << c.time << "'";
}

// The same under the clock and zone of `world`, installed for the cases.
inline void expectDisplayTimes(FormatTimestamp format, std::string_view world,
                               std::initializer_list<DisplayTimeCase> cases) {
  platform::testing::ScopedWorld installed(world);
  expectDisplayTimes(format, cases);
}

}  // namespace chat::testing
