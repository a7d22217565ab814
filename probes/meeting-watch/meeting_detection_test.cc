#include "probes/meeting-watch/meeting_detection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace probes::meeting_watch {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::Contains;
using ::testing::Not;

TEST(MeetingPlatformTest, FirstPatternInTableOrderOverLowerCasedTitles) {
  struct Case {
    const char* title;
    std::optional<std::string_view> platform;
  };
  const Case cases[] = {
      // The three dashes after "Meet".
      {"Meet \u2013 abc-defg-hij", "Google Meet"},
      {"Meet \u2014 abc-defg-hij", "Google Meet"},
      {"Meet - abc-defg-hij", "Google Meet"},
      {"Meet-abc-defg-hij", std::nullopt},
      {"Meet \u2015 abc", std::nullopt},  // another dash is not one of them
      // Both sides lower-cased.
      {"zoom meeting", "Zoom"},
      {"ZOOM WEBINAR - Registration", "Zoom"},
      {"r\u00C9union \u2014 GOOGLE MEET", "Google Meet"},
      // The first pattern in table order wins, wherever the titles hold them.
      {"Microsoft Teams call | Google Meet", "Google Meet"},
      {"Discord | Zoom Meeting", "Zoom"},
      // Host names anywhere in a title.
      {"meet.google.com/abc-defg-hij", "Google Meet"},
      {"Launch Meeting - zoom.us", "Zoom"},
      {"teams.microsoft.com", "Microsoft Teams"},
      {"Chat | teams.live.com", "Microsoft Teams"},
      {"Join from acme.webex.com", "Webex"},
      {"web.whatsapp.com", "WhatsApp"},
      // Plain substrings, with no regard for words.
      {"Walking around the old town", "Around"},
      {"Data gathering methods", "Gather"},
      {"discord.gg invite", "Discord"},
      {"Reading: WhatsApp privacy", "WhatsApp"},
      {"Whereby - Room", "Whereby"},
      {"Slack | Huddle with Ana", "Slack Huddle"},
      {"Slack Huddle with Ana", std::nullopt},
      {"Slack  |  Huddle", std::nullopt},
      {"Inbox (3) - Gmail", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(meetingPlatform(c.title), c.platform) << c.title;
}

std::string window(int pid, const std::string& name, const std::string& extra = R"("kCGWindowLayer": 0)",
                   bool onScreen = true) {
  return R"({"kCGWindowOwnerPID": )" + std::to_string(pid) + R"(, "kCGWindowName": )" +
         platform::testing::jsonString(name) + ", " + extra + R"(, "kCGWindowIsOnscreen": )" +
         (onScreen ? "true" : "false") + "}";
}

std::string app(int pid, const std::string& bundle, const std::string& element = "{}") {
  return R"({"pid": )" + std::to_string(pid) + R"(, "bundleIdentifier": ")" + bundle + R"(", "element": )" + element +
         "}";
}

std::string world(const std::vector<std::string>& apps, const std::vector<std::string>& windows,
                  const std::string& more = "") {
  std::string out = "{" + more + R"("applications": [)";
  for (std::size_t i = 0; i < apps.size(); ++i) out += (i ? ", " : "") + apps[i];
  out += R"(], "windowList": [)";
  for (std::size_t i = 0; i < windows.size(); ++i) out += (i ? ", " : "") + windows[i];
  return out + "]}";
}

constexpr const char* kChrome = "com.google.Chrome";
constexpr const char* kSafari = "com.apple.Safari";
constexpr const char* kFirefox = "org.mozilla.firefox";

TEST(MeetingDetectionTest, BrowsersAndTheirWindows) {
  const std::string axWindows = R"({"AXWindows": [{"AXTitle": "Meet - from accessibility"}]})";
  struct Case {
    const char* name;
    std::string world;
    DetectionResult expected;
  };
  const Case cases[] = {
      {"nothing running", world({}, {}), {}},
      {"meeting in chrome",
       world({app(810, kChrome)}, {window(810, "Meet \u2013 abc-defg-hij")}),
       {true, 810, "Google Chrome", "Google Meet"}},
      {"small letters in safari",
       world({app(850, kSafari)}, {window(850, "my zoom meeting")}),
       {true, 850, "Safari", "Zoom"}},
      {"brave's own name",
       world({app(830, "com.brave.Browser")}, {window(830, "Webex")}),
       {true, 830, "Brave Browser", "Webex"}},
      {"arc and edge",
       world({app(860, "company.thebrowser.Browser"), app(820, "com.microsoft.edgemac")},
             {window(820, "Microsoft Teams")}),
       {true, 820, "Microsoft Edge", "Microsoft Teams"}},
      {"not a watched browser", world({app(870, "com.operasoftware.Opera")}, {window(870, "Google Meet")}), {}},
      {"bundle identifier compared exactly", world({app(810, "com.google.chrome")}, {window(810, "Google Meet")}), {}},
      {"a window of another process", world({app(810, kChrome)}, {window(811, "Google Meet")}), {}},
      // The browser tried first wins, whatever the order of applications and windows.
      {"two browsers",
       world({app(840, kFirefox), app(810, kChrome)}, {window(840, "Zoom Meeting"), window(810, "Webex")}),
       {true, 810, "Google Chrome", "Webex"}},
      // Within a browser the front-most title that holds a pattern decides.
      {"front window first",
       world({app(810, kChrome)}, {window(810, "Walking around"), window(810, "Meet - abc")}),
       {true, 810, "Google Chrome", "Around"}},
      {"first application with the identifier",
       world({app(810, kChrome), app(811, kChrome)}, {window(811, "Google Meet")}),
       {}},
      // The window server's windows: on screen, in layer 0, with a name.
      {"layers and names",
       world({app(810, kChrome)},
             {window(810, "Google Meet", R"("kCGWindowLayer": 3)"), window(810, "Google Meet", R"("x": 0)"),
              window(810, "Google Meet", R"("kCGWindowLayer": "0")"), window(810, "", R"("kCGWindowLayer": 0)"),
              window(810, "Zoom Meeting", R"("kCGWindowLayer": 0.0)")}),
       {true, 810, "Google Chrome", "Zoom"}},
      {"owner that is not a whole number",
       world(
           {app(810, kChrome)},
           {R"({"kCGWindowOwnerPID": "810", "kCGWindowName": "Google Meet", "kCGWindowLayer": 0, "kCGWindowIsOnscreen": true})",
            R"({"kCGWindowOwnerPID": 810.5, "kCGWindowName": "Google Meet", "kCGWindowLayer": 0, "kCGWindowIsOnscreen": true})",
            R"({"kCGWindowOwnerPID": 810, "kCGWindowName": ["Google Meet"], "kCGWindowLayer": 0, "kCGWindowIsOnscreen": true})"}),
       // None of these gives a title: the accessibility windows have none either.
       {}},
      {"an on-screen title keeps the off-screen meeting out",
       world({app(810, kChrome, axWindows)},
             {window(810, "Inbox"), window(810, "Meet - abc", R"("kCGWindowLayer": 0)", /*onScreen=*/false)}),
       {}},
      {"no title from the window server: accessibility",
       world({app(810, kChrome, axWindows)}, {window(810, "Meet - abc", R"("kCGWindowLayer": 0)", /*onScreen=*/false)}),
       {true, 810, "Google Chrome", "Google Meet"}},
      {"accessibility titles that are not texts or are empty",
       world(
           {app(810, kChrome,
                R"({"AXWindows": [{"AXRole": "AXWindow"}, {"AXTitle": ""}, {"AXTitle": 5}, {"AXTitle": "Discord"}]})")},
           {}),
       {true, 810, "Google Chrome", "Discord"}},
      {"windows that are not a list", world({app(810, kChrome, R"({"AXWindows": "Google Meet"})")}, {}), {}},
      {"not trusted: accessibility reads fail",
       world({app(810, kChrome, axWindows)}, {}, R"("accessibility": {"trusted": false}, )"),
       {}},
  };
  for (const Case& c : cases) {
    ScopedWorld desktop(c.world);
    EXPECT_EQ(checkAllBrowsersForMeeting(), c.expected) << c.name;
  }
}

TEST(MeetingDetectionTest, WhatOneDetectionAsks) {
  // Six running browsers: the list of applications once per browser, the window list once per
  // running browser, and accessibility only for the one whose windows gave no title.
  std::vector<std::string> apps, windows;
  int pid = 900;
  for (const SupportedBrowser& browser : supportedBrowsers) {
    ++pid;
    apps.push_back(app(pid, std::string(browser.bundleIdentifier),
                       R"({"$id": "app)" + std::to_string(pid) + R"(", "AXWindows": [{"AXTitle": "Docs"}]})"));
    if (browser.name != "Arc") windows.push_back(window(pid, "Docs"));
  }
  ScopedWorld desktop(world(apps, windows));
  JournalCapture journal;
  EXPECT_EQ(checkAllBrowsersForMeeting(), DetectionResult{});
  const auto lines = journal.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), R"({"op":"runningApplications"})"), 6);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), R"({"op":"windowList","options":17})"), 6);
  EXPECT_EQ(platform::testing::attributesRead(lines, "app903"), std::vector<std::string>{"AXWindows"});
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("\"read\"") != std::string::npos; }),
            2);
  EXPECT_THAT(lines, Not(Contains(::testing::HasSubstr("trusted"))));
}

}  // namespace
}  // namespace probes::meeting_watch
