#include "probes/window-title-probe/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace probes::window_title_probe {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using platform::workspace::RunningApplication;
using ::testing::ElementsAre;

TEST(WindowTitleGetPidTest, WholeNameInAnyCaseFirstInListOrder) {
  const std::vector<RunningApplication> apps = {
      {1, "com.apple.Safari", std::nullopt},
      {2, std::nullopt, "Google Chrome"},
      {3, std::nullopt, "Caf\u00E9"},
      {4, std::nullopt, "Notes"},
      {5, std::nullopt, "Notes"},
      {6, std::nullopt, "\u0130stanbul"},
  };
  struct Case {
    const char* name;
    std::optional<int> pid;
  };
  const Case cases[] = {
      {"google chrome", 2},
      {"GOOGLE CHROME", 2},
      {"Chrome", std::nullopt},            // a part of a name is not the name
      {"com.apple.Safari", std::nullopt},  // nor is a bundle identifier
      {"Safari", std::nullopt},            // an application without a name never matches
      {"cafe\u0301", 3},                   // canonically equivalent
      {"notes", 4},                        // the first of two with the same name
      {"i\u0307stanbul", 6},               // full lower-casing of the dotted capital I
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(getPID(apps, c.name), c.pid) << c.name;
}

TEST(WindowTitleProbeTest, LinesForEachOutcome) {
  const Desktop desktop{
      .applications = {
          App{.pid = 10, .localizedName = "Notes", .focusedWindow = R"({"AXTitle": "Shopping list"})"},
          App{.pid = 11, .localizedName = "Empty", .focusedWindow = R"({"AXTitle": ""})"},
          App{.pid = 12, .localizedName = "Paths", .focusedWindow = R"({"AXTitle": "a/b \"c\" \\ é—"})"},
          App{.pid = 13, .localizedName = "Windowless", .element = R"({"AXRole": "AXApplication"})"},
          App{.pid = 14, .localizedName = "Odd", .element = R"({"AXFocusedWindow": "not an element"})"},
          App{.pid = 15, .localizedName = "Untitled", .focusedWindow = R"({"AXRole": "AXWindow"})"},
          App{.pid = 16, .localizedName = "Numbered", .focusedWindow = R"({"AXTitle": 7})"},
          App{.pid = 17, .localizedName = "Gone"},
      }};
  ScopedWorld world(desktop);
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"p"}, R"({"error": "Missing app name"})"},
      {{"p", "notes", "ignored"}, R"({"appName":"notes","windowTitle":"Shopping list"})"},  // the name as typed
      {{"p", "Empty"}, R"({"appName":"Empty","windowTitle":""})"},
      {{"p", "Paths"}, R"({"appName":"Paths","windowTitle":"a\/b \"c\" \\ é—"})"},
      {{"p", "Note"}, R"({"error": "App not found"})"},
      {{"p", "Windowless"}, R"({"error": "Failed to get focused window"})"},
      {{"p", "Odd"}, R"({"error": "Failed to get focused window"})"},
      {{"p", "Gone"}, R"({"error": "Failed to get focused window"})"},
      {{"p", "Untitled"}, R"({"error": "Failed to get window title"})"},
      {{"p", "Numbered"}, R"({"error": "Failed to get window title"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(runCapturing(run, c.args), c.line + "\n") << c.args.back();
}

TEST(WindowTitleProbeTest, ReadsWithoutAskingAndChangesNothing) {
  ScopedWorld world(
      Desktop{.applications = {
                  App{.pid = 10, .localizedName = "Notes", .focusedWindow = R"({"$id": "w", "AXTitle": "List"})"}}});
  JournalCapture journal;
  runCapturing(run, {"p", "Notes"});
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"runningApplications"})", R"({"op":"createApplication","pid":10})",
                                           R"({"op":"read","element":"e1","attribute":"AXFocusedWindow"})",
                                           R"({"op":"read","element":"w","attribute":"AXTitle"})"));
}

TEST(WindowTitleProbeTest, UntrustedProcessFailsAtTheWindow) {
  ScopedWorld world(
      Desktop{.trusted = false,
              .applications = {App{.pid = 10, .localizedName = "Notes", .focusedWindow = R"({"AXTitle": "List"})"}}});
  EXPECT_EQ(runCapturing(run, {"p", "Notes"}), "{\"error\": \"Failed to get focused window\"}\n");
}

TEST(WindowTitleProbeTest, ResultThatIsNotUtf8IsAnEncodingFailure) {
  EXPECT_EQ(std::get<WindowTitleError>(resultLine("a", "\xC3")), WindowTitleError::jsonEncodingFailed);
  EXPECT_EQ(errorLine(WindowTitleError::jsonEncodingFailed), R"({"error": "Failed to encode JSON"})");
}

}  // namespace
}  // namespace probes::window_title_probe
