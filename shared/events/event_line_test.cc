#include "shared/events/event_line.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/testing.h"

namespace events {
namespace {

TEST(EventLineTest, Lines) {
  struct Case {
    const char* name;
    json::Value data;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"meetingStateChanged", json::Value::object({{"isInMeeting", true}, {"pid", 501}, {"platform", "Google Meet"}}),
       R"({"event":"meetingStateChanged","data":{"isInMeeting":true,"pid":501,"platform":"Google Meet"}})"},
      {"meetingStateChanged", json::Value::object({{"pid", nullptr}}),
       R"({"event":"meetingStateChanged","data":{"pid":null}})"},
      {"log", json::Value::object({{"message", "loaded /System/Library/x \u2014 ok\n"}}),
       "{\"event\":\"log\",\"data\":{\"message\":\"loaded \\/System\\/Library\\/x \u2014 ok\\n\"}}"},
      {"permissionResult", json::Value::object(), R"({"event":"permissionResult","data":{}})"},
      {"log", json::Value::object({{"message", "bad \xFF byte"}}), std::nullopt},
      {"log", json::Value::object({{"n", std::numeric_limits<double>::infinity()}}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(eventLine(c.name, c.data), c.expected) << c.name;
}

TEST(EventLineTest, EmitWritesOneFlushedLineOrNothing) {
  EXPECT_EQ(platform::testing::stdoutOf([] {
              emitEvent("error", json::Value::object({{"message", "x"}}));
              emitEvent("log", json::Value::object({{"message", "\xC0"}}));
            }),
            "{\"event\":\"error\",\"data\":{\"message\":\"x\"}}\n");
}

}  // namespace
}  // namespace events
