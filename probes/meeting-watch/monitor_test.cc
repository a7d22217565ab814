#include "probes/meeting-watch/monitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace probes::meeting_watch {
namespace {

using platform::testing::ScopedWorld;
using std::chrono::milliseconds;

std::string chromeWith(int pid, const std::string& title) {
  return R"({"applications": [{"pid": )" + std::to_string(pid) +
         R"(, "bundleIdentifier": "com.google.Chrome"}], "windowList": [{"kCGWindowOwnerPID": )" + std::to_string(pid) +
         R"(, "kCGWindowName": ")" + title + R"(", "kCGWindowLayer": 0, "kCGWindowIsOnscreen": true}]})";
}

TEST(MeetingMonitorTest, LineAtFirstPollAndOnEveryChange) {
  struct Step {
    std::string world;
    std::string line;  // empty: nothing written
  };
  const std::string none =
      R"({"event":"meetingStateChanged","data":{"meetingActive":false,"pid":null,"browser":"","platform":""}})";
  const Step steps[] = {
      {"{}", none},  // the first poll always reports
      {"{}", ""},
      {chromeWith(810, "Inbox"), ""},
      {chromeWith(810, "Meet - abc"),
       R"({"event":"meetingStateChanged","data":{"meetingActive":true,"pid":810,"browser":"Google Chrome","platform":"Google Meet"}})"},
      {chromeWith(810, "Google Meet / abc"), ""},  // another title, the same result
      {chromeWith(810, "Zoom Meeting"),
       R"({"event":"meetingStateChanged","data":{"meetingActive":true,"pid":810,"browser":"Google Chrome","platform":"Zoom"}})"},
      // Restarted under a new process id: the same browser and platform are reported again.
      {chromeWith(990, "Zoom Meeting"),
       R"({"event":"meetingStateChanged","data":{"meetingActive":true,"pid":990,"browser":"Google Chrome","platform":"Zoom"}})"},
      {chromeWith(990, "Inbox"), none},
      {"{}", ""},
  };
  MeetingMonitor monitor;
  for (const Step& step : steps) {
    ScopedWorld world(step.world);
    EXPECT_EQ(platform::testing::stdoutOf([&] { monitor.monitorMeetings(); }),
              step.line.empty() ? "" : step.line + "\n")
        << step.world;
  }
  ASSERT_TRUE(monitor.lastEmittedMeetState());
  EXPECT_EQ(*monitor.lastEmittedMeetState(), MeetState{});
}

TEST(MeetingMonitorTest, TimerFiringsKeepToTheirTimes) {
  struct Case {
    int start, now, expected;  // milliseconds
  };
  const Case cases[] = {
      {0, 0, 2000},     // the first firing, two seconds after the timer was set
      {0, 2000, 4000},  // a firing on time
      {0, 2150, 4000},  // a little late
      {0, 5300, 6000},  // a poll ran past a firing: the next keeps to the grid
      {500, 2499, 2500}, {500, 2500, 4500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextFiring(milliseconds(c.start), milliseconds(2000), milliseconds(c.now)), milliseconds(c.expected))
        << c.start << " " << c.now;
}

}  // namespace
}  // namespace probes::meeting_watch
