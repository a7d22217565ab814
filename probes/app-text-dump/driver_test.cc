#include "probes/app-text-dump/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "shared/text/text.h"

namespace probes::app_text_dump {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;

RunningApplication application(int pid, std::optional<std::string> name, std::optional<std::string> bundle) {
  return RunningApplication{pid, std::move(bundle), std::move(name)};
}

TEST(AppTextFindApplicationTest, ThreePassesInListOrder) {
  const std::vector<RunningApplication> apps = {
      application(1, "Microsoft Outlook", "com.microsoft.Outlook"),
      application(2, "Mail", "com.apple.mail"),
      application(3, "Caf\u00E9 Reader", "org.example.reader"),
      application(4, std::nullopt, "com.vendor.tool"),
      application(5, "Notes", std::nullopt),
      application(6, "Notes", "com.apple.Notes"),
      application(7, "\u0130stanbul Maps", "com.example.maps"),
  };
  struct Case {
    const char* name;
    std::optional<int> pid;
  };
  const Case cases[] = {
      {"mail", 2},  // the same name, in any case
      {"MAIL", 2},
      {"outlook", 1},            // contained in a name
      {"o", 1},                  // the first that contains it
      {"Cafe\u0301 reader", 3},  // canonical equivalence
      {"cafe", std::nullopt},    // "é" is not "e"
      {"vendor", 4},             // bundle identifier
      {"COM.APPLE.NOTES", 6},
      {"notes", 5},                // two with the same name: the first
      {"i\u0307stanbul maps", 7},  // full lower-casing of "İ"
      {"", std::nullopt},
      {"Slack", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = findApplication(apps, c.name);
    EXPECT_EQ(found ? std::optional<int>(found->pid) : std::nullopt, c.pid) << c.name;
  }
  // An exact match beats an earlier application whose name merely contains the name.
  const std::vector<RunningApplication> ordered = {application(1, "Mail Helper", std::nullopt),
                                                   application(2, "Mail", std::nullopt)};
  EXPECT_EQ(findApplication(ordered, "mail")->pid, 2);
  // An empty name finds an application with an empty name.
  EXPECT_EQ(findApplication({application(1, "Mail", "x"), application(2, "", "y")}, "")->pid, 2);
}

TEST(AppTextUsageTest, UsageWithoutArgumentsOrOnHelp) {
  const std::string usage = usageText() + "\n";
  EXPECT_EQ(runCapturing(run, {"app-text-dump"}, 1), usage);
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "-h", "Notes"}, 0), usage);
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "--help"}, 0), usage);
  const auto lines = text::split(usageText(), "\n");
  EXPECT_EQ(lines[1], std::string(25, '='));
  EXPECT_EQ(lines[6], "Usage: app-text-dump <app-name> [output-file]");
  EXPECT_EQ(lines[13], "  app-text-dump \"Microsoft Outlook\"");
  EXPECT_EQ(lines.back(), "  \"Text 1 \\n Text 2 \\n Text 3 \\n ...\"");
}

// Notes (pid 920) and an earlier application whose name contains "notes".
std::string notesWorld(std::string element, std::optional<bool> trusted = std::nullopt) {
  return Desktop{.trusted = trusted,
                 .applications = {App{.pid = 910,
                                      .bundleIdentifier = "com.example.notesync",
                                      .localizedName = "NotesSync",
                                      .focusedWindow = R"({"AXTitle": "Wrong application"})"},
                                  App{.pid = 920,
                                      .bundleIdentifier = "com.apple.Notes",
                                      .localizedName = "Notes",
                                      .element = std::move(element)}}}
      .json();
}

const std::string kNotesWindow = R"({"AXFocusedWindow": {"AXTitle": "Shopping list", "AXChildren": [
    {"AXValue": "Milk and/or oat milk"}, {"AXValue": "Bread\n\nbutter"}, {"AXTitle": "Shopping list"}]}})";

TEST(AppTextDriverTest, PrettyDocumentInInsertionOrderWithTheSlashEscaped) {
  ScopedWorld world(notesWorld(kNotesWindow));
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "notes"}),
            "{\n  \"app\" : \"Notes\",\n  \"content\" : \"Shopping list \\\\n Milk and\\/or oat milk \\\\n Bread "
            "butter\"\n}\n");
}

TEST(AppTextDriverTest, WindowChoiceFocusedElseMainElseFirst) {
  struct Case {
    const char* name;
    std::string element;
    std::string expectedTitle;  // empty: nothing printed
  };
  const Case cases[] = {
      {"focused", R"({"AXFocusedWindow": {"AXTitle": "Focused"}, "AXMainWindow": {"AXTitle": "Main"}})", "Focused"},
      {"main when the focused one is no element",
       R"({"AXFocusedWindow": "text", "AXMainWindow": {"AXTitle": "Main"}, "AXWindows": [{"AXTitle": "First"}]})",
       "Main"},
      {"first of the windows",
       R"({"AXFocusedWindow": {"$error": "cannotComplete"}, "AXWindows": [{"AXTitle": "First"}, {"AXTitle": "Second"}]})",
       "First"},
      {"no window", R"({"AXWindows": []})", ""},
      {"a window without text", R"({"AXFocusedWindow": {"AXTitle": "   ", "AXValue": 3}})", ""},
  };
  for (const Case& c : cases) {
    ScopedWorld world(notesWorld(c.element));
    const std::string expected =
        c.expectedTitle.empty() ? "" : "{\n  \"app\" : \"Notes\",\n  \"content\" : \"" + c.expectedTitle + "\"\n}\n";
    EXPECT_EQ(runCapturing(run, {"app-text-dump", "Notes"}), expected) << c.name;
  }
}

TEST(AppTextDriverTest, FailuresPrintNothing) {
  struct Case {
    const char* name;
    std::string world;
    std::string appName;
  };
  const Case cases[] = {
      {"not trusted", notesWorld(kNotesWindow, /*trusted=*/false), "Notes"},
      {"no such application", notesWorld(kNotesWindow), "Slack"},
      {"empty name", notesWorld(kNotesWindow), ""},
      {"--HELP is a name", notesWorld(kNotesWindow), "--HELP"},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    EXPECT_EQ(runCapturing(run, {"app-text-dump", c.appName}), "") << c.name;
  }
}

TEST(AppTextDriverTest, NameFromTheCommandLineWhenTheApplicationHasNone) {
  ScopedWorld world(
      Desktop{.applications = {App{
                  .pid = 4, .bundleIdentifier = "com.vendor.tool", .focusedWindow = R"({"AXTitle": "Tool window"})"}}}
          .json());
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "VENDOR"}),
            "{\n  \"app\" : \"VENDOR\",\n  \"content\" : \"Tool window\"\n}\n");
}

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(AppTextDriverTest, OutputFileHoldsTheDocumentWithoutALineFeed) {
  ScopedWorld world(notesWorld(kNotesWindow));
  const auto folder = std::filesystem::temp_directory_path() / ("app-text-dump-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "notes.json").string();
  std::ofstream(path) << "an older document";
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "Notes", path, "ignored"}), "");
  EXPECT_EQ(fileContents(path),
            "{\n  \"app\" : \"Notes\",\n  \"content\" : \"Shopping list \\\\n Milk and\\/or oat milk \\\\n Bread "
            "butter\"\n}");
  // A path that cannot be written: nothing on standard output, nothing left behind, the result
  // reported lost.
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "Notes", (folder / "missing/notes.json").string()}, 74), "");
  EXPECT_EQ(runCapturing(run, {"app-text-dump", "Notes", folder.string()}, 74), "");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_THAT(names, ElementsAre("notes.json"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace probes::app_text_dump
