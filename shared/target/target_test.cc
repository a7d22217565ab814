#include "shared/target/target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace target {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;

const Reports kReports{
    .notTrusted = {"PermissionDenied", "Enable Accessibility permissions."},
    .unknownBrowser = kUnknownBrowser,
    .notRunning = {"BrowserNotRunning", "{browser} is not running."},
    .noWindow = {"NoWindow", "No focused {browser} window {for now}."},
};

Plan browserPlan(std::string key, WindowChoice window = WindowChoice::focusedElseFirst) {
  return Plan{.application = BrowserKey{std::move(key)}, .window = window, .reports = kReports};
}

// Chrome (pid 4) with the given focused window and windows.
std::string chrome(std::string focused, std::vector<std::string> windows = {}) {
  return Desktop{.applications = {App{.pid = 4,
                                      .bundleIdentifier = "com.google.Chrome",
                                      .focusedWindow = std::move(focused),
                                      .windows = std::move(windows)}}}
      .json();
}

TEST(OpenTargetTest, StepsAndTheirOrder) {
  ScopedWorld world(chrome(R"({"$id": "w"})"));
  JournalCapture journal;
  const Opened opened = openTarget(browserPlan("CHROME"));
  ASSERT_TRUE(opened.target);
  EXPECT_EQ(opened.target->window, world.element("w"));
  EXPECT_EQ(opened.target->application.pid, 4);
  EXPECT_EQ(opened.target->browser->displayName, "Google Chrome");
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                                           R"({"op":"createApplication","pid":4})",
                                           R"({"op":"set","element":"e1","attribute":"AXEnhancedUserInterface"})",
                                           R"({"op":"read","element":"e1","attribute":"AXFocusedWindow"})"));
}

TEST(OpenTargetTest, FailuresStopAtTheirStepWithTheirReport) {
  struct Case {
    const char* name;
    std::string world;
    std::string key;
    Failure failure;
    const char* error;
    const char* message;
    std::size_t platformCalls;
  };
  const Case cases[] = {
      // Trust comes before the key is looked at.
      {"untrusted", R"({"accessibility": {"trusted": false}})", "Netscape", Failure::notTrusted, "PermissionDenied",
       "Enable Accessibility permissions.", 1},
      // The key as typed; placeholders in the key itself stay as typed.
      {"unknown key", chrome("{}"), "{browser}x", Failure::unknownBrowser, "UnknownBrowser",
       "Unknown browser: '{browser}x'. Supported: arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, safari",
       1},
      {"not running", R"({"applications": [{"pid": 2, "bundleIdentifier": "com.google.chrome"}]})", "chrome",
       Failure::notRunning, "BrowserNotRunning", "Google Chrome is not running.", 2},
      {"no window", chrome(""), "Chrome", Failure::noWindow, "NoWindow", "No focused Google Chrome window {for now}.",
       6},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    JournalCapture journal;
    const Opened opened = openTarget(browserPlan(c.key));
    EXPECT_FALSE(opened.target) << c.name;
    EXPECT_EQ(opened.failure, c.failure) << c.name;
    EXPECT_EQ(opened.report.error, c.error) << c.name;
    EXPECT_EQ(opened.report.message, c.message) << c.name;
    EXPECT_EQ(journal.lines().size(), c.platformCalls) << c.name;
  }
}

TEST(OpenTargetTest, BundleIdentifiersInTurnEachOverAFreshList) {
  ScopedWorld world(R"({"applications": [{"pid": 1, "bundleIdentifier": "COM.OLD"},
      {"pid": 2, "bundleIdentifier": "com.old", "element": {"AXWindows": [{"$id": "w"}]}},
      {"pid": 3, "bundleIdentifier": "com.old"}, {"pid": 4, "bundleIdentifier": "com.new"}]})");
  JournalCapture journal;
  const Opened opened = openTarget(Plan{.application = BundleIdentifiers{{"com.newest", "com.old", "com.new"}},
                                        .enhancedInterface = false,
                                        .reports = kReports});
  ASSERT_TRUE(opened.target);
  EXPECT_EQ(opened.target->application.pid, 2);
  EXPECT_FALSE(opened.target->browser);
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                                           R"({"op":"runningApplications"})", R"({"op":"createApplication","pid":2})",
                                           R"({"op":"read","element":"e1","attribute":"AXFocusedWindow"})",
                                           R"({"op":"read","element":"e1","attribute":"AXWindows"})"));
  EXPECT_EQ(opened.target->window, world.element("w"));
}

TEST(OpenTargetTest, ProgramsOwnRuleFindsTheApplication) {
  ScopedWorld world(
      R"({"applications": [{"pid": 8, "localizedName": "Mail", "element": {"AXFocusedWindow": {"$id": "w"}}}]})");
  int asked = 0;
  const Opened opened = openTarget(Plan{.application = FindApplication([&]() -> std::optional<RunningApplication> {
                                          ++asked;
                                          return platform::workspace::runningApplications().front();
                                        }),
                                        .reports = kReports});
  ASSERT_TRUE(opened.target);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(opened.target->window, world.element("w"));
}

TEST(OpenTargetTest, ReadingWithoutAskingFirst) {
  const std::string mail = R"({"pid": 8, "localizedName": "Mail", "element": {"AXFocusedWindow": {"$id": "w"}}})";
  const Plan plan{.application = FindApplication([] { return platform::workspace::runningApplications().front(); }),
                  .checkTrust = false,
                  .enhancedInterface = false,
                  .window = WindowChoice::focused,
                  .reports = kReports};
  {
    ScopedWorld world(R"({"applications": [)" + mail + "]}");
    JournalCapture journal;
    const Opened opened = openTarget(plan);
    ASSERT_TRUE(opened.target);
    EXPECT_EQ(opened.target->window, world.element("w"));
    EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"runningApplications"})", R"({"op":"createApplication","pid":8})",
                                             R"({"op":"read","element":"e1","attribute":"AXFocusedWindow"})"));
  }
  // Not trusted: the window cannot be read.
  ScopedWorld world(R"({"accessibility": {"trusted": false}, "applications": [)" + mail + "]}");
  const Opened opened = openTarget(plan);
  EXPECT_FALSE(opened.target);
  EXPECT_EQ(opened.failure, Failure::noWindow);
}

TEST(ChooseWindowTest, EachChoice) {
  ScopedWorld world(R"({"applications": [
      {"pid": 1, "element": {"$id": "a1", "AXFocusedWindow": {"$ref": "w2"}, "AXMainWindow": {"$ref": "w1"},
                             "AXWindows": [{"$id": "w1"}, {"$id": "w2"}]}},
      {"pid": 2, "element": {"$id": "a2", "AXFocusedWindow": "not an element", "AXMainWindow": {"$id": "m"},
                             "AXWindows": [{"$id": "w3"}, {"$id": "w4"}]}},
      {"pid": 3, "element": {"$id": "a3", "AXMainWindow": 7, "AXWindows": [{"$id": "w5"}]}},
      {"pid": 4, "element": {"$id": "a4", "AXFocusedWindow": null, "AXWindows": []}}]})");
  struct Case {
    const char* application;
    WindowChoice choice;
    const char* window;  // nullptr: none
  };
  const Case cases[] = {
      {"a1", WindowChoice::focused, "w2"},
      {"a1", WindowChoice::focusedElseFirst, "w2"},
      {"a2", WindowChoice::focused, nullptr},
      {"a2", WindowChoice::focusedElseFirst, "w3"},
      {"a2", WindowChoice::focusedElseMainElseFirst, "m"},
      {"a3", WindowChoice::focusedElseMainElseFirst, "w5"},
      {"a4", WindowChoice::focusedElseFirst, nullptr},
      {"a4", WindowChoice::focusedElseMainElseFirst, nullptr},
  };
  for (const Case& c : cases) {
    const auto window = chooseWindow(world.element(c.application), c.choice);
    if (c.window)
      EXPECT_EQ(window, world.element(c.window)) << c.application << " " << static_cast<int>(c.choice);
    else
      EXPECT_FALSE(window) << c.application << " " << static_cast<int>(c.choice);
  }
}

TEST(FindApplicationByBundleIdTest, ExactAndFirstWins) {
  ScopedWorld world(R"({"applications": [
      {"pid": 1, "localizedName": "Slack"}, {"pid": 2, "bundleIdentifier": "COM.TINYSPECK.SLACKMACGAP"},
      {"pid": 3, "bundleIdentifier": "com.tinyspeck.slackmacgap"}, {"pid": 4, "bundleIdentifier": "com.tinyspeck.slackmacgap"}]})");
  EXPECT_EQ(findApplicationByBundleId("com.tinyspeck.slackmacgap")->pid, 3);
  EXPECT_FALSE(findApplicationByBundleId("com.tinyspeck"));
}

}  // namespace
}  // namespace target
