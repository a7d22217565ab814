#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "readers/chat-common/chat_result.h"
#include "readers/chat-common/desktop_options.h"
#include "readers/chat-common/readable_line.h"

namespace chat {
namespace {

TEST(ReadableLineTest, Rendering) {
  struct Case {
    const char* sender;
    const char* time;
    const char* text;
    const char* replyTo;
    const char* expected;
  };
  const Case cases[] = {
      {"Anna", "Jan 15, 3:45 PM IST", "Hello", "", "(From: Anna)(sent Jan 15, 3:45 PM IST): Hello"},
      {"Anna", "Unknown time", ",,, a, b ,,", "", "(From: Anna)(sent Unknown time):  a, b "},
      {"You", "t", " , x , ", "Ben", "(From: You)(replying to: Ben)(sent t):  , x , "},
      {"", "t", ",,,", "", "(From: )(sent t): "},
  };
  for (const Case& c : cases) EXPECT_EQ(renderReadableLine(c.sender, c.time, c.text, c.replyTo), c.expected);
}

TEST(ReadableLineTest, DisplayTime) {
  const text::CivilDate today{2025, 1, 15, 4};
  struct Case {
    const char* day;
    const char* time;
    const char* expected;
  };
  const Case cases[] = {
      {"Jan 14", "3:45 PM", "Jan 14, 3:45 PM IST"},
      {"Jan 14", "", "Jan 14 IST"},
      {"", "3:45 PM", "Jan 15, 3:45 PM IST"},  // a time without a day: today
      {"", "", "Unknown time"},
      {"12/25/2024", " 9:00 ", "12/25/2024,  9:00  IST"},  // both as given
  };
  for (const Case& c : cases) EXPECT_EQ(displayTime(c.day, c.time, today), c.expected) << c.day << "|" << c.time;
}

TEST(ChatResultTest, ShapesWriteOnlyTheirFlags) {
  ReadableExtractionResult three{"General", {"a"}, true, {}, {}};
  EXPECT_EQ(*json::writeCompact(three.toJson()), R"({"chatName":"General","content":["a"],"isGroup":true})");
  ReadableExtractionResult four{"Chat", {}, false, true, {}};
  EXPECT_EQ(*json::writeCompact(four.toJson()),
            R"({"chatName":"Chat","content":[],"isGroup":false,"isShowingLatestMessages":true})");
  ReadableExtractionResult thread{"Thread in x", {}, false, {}, true};
  EXPECT_EQ(*json::writeCompact(thread.toJson()),
            R"({"chatName":"Thread in x","content":[],"isGroup":false,"isThread":true})");
}

TEST(DesktopOptionsTest, LookAtTheFirstArgumentOnly) {
  struct Case {
    std::vector<std::string> args;
    bool help, debug;
  };
  const Case cases[] = {
      {{"reader"}, false, false},
      {{"reader", "--HELP"}, true, false},
      {{"reader", "-H", "-d"}, true, false},
      {{"reader", "-D"}, false, true},
      {{"reader", "x", "--debug"}, false, false},
      {{"reader", "--debugging"}, false, false},
  };
  for (const Case& c : cases) {
    DesktopOptions o = parseDesktopOptions(c.args);
    EXPECT_EQ(o.help, c.help) << c.args.back();
    EXPECT_EQ(o.debug, c.debug) << c.args.back();
  }
}

TEST(ChatResultTest, DistinctSendersAreComparedExactly) {
  struct M {
    std::string sender;
  };
  std::vector<M> messages{{"Anna"}, {"anna"}, {"Anna"}, {"Unknown"}, {"You"}};
  EXPECT_EQ(countDistinctSenders(messages, {"Unknown"}), 3u);
  EXPECT_EQ(countDistinctSenders(messages, {"Unknown", "You"}), 2u);
}

}  // namespace
}  // namespace chat
