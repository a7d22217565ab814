#include "probes/page-tree-dump/driver.h"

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

namespace probes::page_tree_dump {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(PageTreeCommandLineTest, SettingsFromTheArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string key;
    std::optional<std::string> outputFile;
    bool flattened;
  };
  const Case cases[] = {
      {{"p", "chrome"}, "chrome", std::nullopt, false},
      {{"p", "chrome", "out.txt", "other.txt"}, "chrome", "other.txt", false},
      {{"p", "chrome", "--flat"}, "chrome", std::nullopt, true},
      {{"p", "chrome", "-f", "out.txt"}, "chrome", "out.txt", true},
      {{"p", "chrome", "--strict", "-s", "--content", "-c"}, "chrome", std::nullopt, false},
      {{"p", "--flat", "chrome"}, "--flat", "chrome", false},
      {{"p", "chrome", ""}, "chrome", "", false},
      {{"p", "chrome", "-", "--FLAT", "--help", "-h", "--output=x"}, "chrome", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const RunSettings s = parseRunSettings(c.args);
    const std::string name = text::join(c.args, " ");
    EXPECT_EQ(s.browserKey, c.key) << name;
    EXPECT_EQ(s.outputFile, c.outputFile) << name;
    EXPECT_EQ(s.flattened, c.flattened) << name;
    // No argument ever clears these.
    EXPECT_TRUE(s.strict) << name;
    EXPECT_TRUE(s.contentOnly) << name;
  }
}

TEST(PageTreeCommandLineTest, UsageTextAndItsBox) {
  const std::string usage = usageText();
  const std::vector<std::string> lines = text::split(usage, "\n");
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[0], "Pruned AX Tree Dumper (LLM Optimized)");
  EXPECT_EQ(lines[1], std::string(37, '='));
  EXPECT_EQ(lines[5], "Usage: page-tree-dump <browser> [output-file] [options]");
  EXPECT_EQ(lines[8],
            "  <browser>        Browser to inspect. Supported: arc, atlas, brave, chrome, comet, dia, edge, firefox, "
            "opera, safari");
  EXPECT_EQ(lines[17], "  page-tree-dump chrome                          # Normal pruned tree");
  EXPECT_EQ(lines[22], "  page-tree-dump chrome out.txt --content        # Content only (smallest)");
  EXPECT_EQ(lines[24], "Pruning Modes:");
  // The box: 15 lines of 78 characters (not bytes), columns of 13 and 62 inside.
  for (int i = 25; i < 40; ++i) EXPECT_EQ(text::characterCount(lines[i]), 78u) << lines[i];
  EXPECT_EQ(lines[25], "\u250C" + text::join(std::vector<std::string>(13, "\u2500"), "") + "\u252C" +
                           text::join(std::vector<std::string>(62, "\u2500"), "") + "\u2510");
  EXPECT_EQ(lines[26], "\u2502 Mode        \u2502 Description" + std::string(50, ' ') + "\u2502");
  EXPECT_THAT(lines[27], StartsWith("\u251C\u2500"));
  EXPECT_EQ(lines[32], "\u2502             \u2502 + Filters UI noise (\"close\", \"menu\", timestamps, etc.)" +
                           std::string(7, ' ') + "\u2502");
  EXPECT_THAT(lines[39], StartsWith("\u2514\u2500"));
  EXPECT_EQ(lines[44], "  Content:  90-99%");
  EXPECT_FALSE(usage.ends_with("\n"));
}

TEST(PageTreeCommandLineTest, UsageWithoutArgumentsOrOnHelp) {
  EXPECT_EQ(runCapturing(run, {"page-tree-dump"}, 1), usageText() + "\n");
  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "-h", "chrome"}, 0), usageText() + "\n");
  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "--help"}, 0), usageText() + "\n");
}

TEST(PageTreeDocumentTest, LinesJoinedWithTheSeparator) {
  EXPECT_EQ(pageDocument({"First line", "Second \"line\""}, "https://example.test/"),
            R"({"content":"First line \\n Second \"line\"","url":"https://example.test/"})");
  EXPECT_EQ(pageDocument({}, std::nullopt), R"({"content":"","url":""})");
}

// Comet (pid 890) with the given focused window.
std::string cometWorld(std::string focusedWindow, std::optional<bool> trusted = std::nullopt) {
  return Desktop{.trusted = trusted,
                 .applications = {App{.pid = 890,
                                      .bundleIdentifier = "ai.perplexity.comet",
                                      .localizedName = "Comet",
                                      .focusedWindow = std::move(focusedWindow)}}}
      .json();
}

const std::string kPage = R"({"$id": "w", "AXRole": "AXWindow", "AXTitle": "Release notes - Comet", "AXChildren": [
    {"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXDescription": "Address and search bar",
      "AXValue": "example.test/notes"}]},
    {"AXRole": "AXWebArea", "AXURL": "https://example.test/notes", "AXChildren": [
      {"AXRole": "AXHeading", "AXTitle": "Release notes 2.0"},
      {"AXRole": "AXButton", "AXTitle": "Subscribe to updates"},
      {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Faster start-up on \"cold\" disks"},
        {"AXRole": "AXStaticText", "AXValue": "Posted 5 min ago"}]},
      {"AXRole": "AXStaticText", "AXValue": "Release notes 2.0"},
      {"AXRole": "AXLink", "AXTitle": "Read the full changelog", "AXURL": "https://example.test/changelog"}]}]})";

TEST(PageTreeDriverTest, EveryRunIsStrictAndContentOnly) {
  ScopedWorld world(cometWorld(kPage));
  const std::string expected =
      R"({"content":"Release notes 2.0 \\n Faster start-up on \"cold\" disks \\n Read the full changelog",)"
      R"("url":"https://example.test/notes"})"
      "\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"page-tree-dump", "comet"},
                                               {"page-tree-dump", "COMET", "--flat"},
                                               {"page-tree-dump", "Comet", "-s", "-f", "-c"}})
    EXPECT_EQ(runCapturing(run, args), expected) << args[1];
}

TEST(PageTreeDriverTest, OtherModesThroughTheDriver) {
  ScopedWorld world(cometWorld(kPage));
  const std::string url = "https://example.test/notes";
  EXPECT_EQ(platform::testing::stdoutOf([] {
              dumpPrunedTree("comet", std::nullopt, /*flattened=*/true, /*strict=*/false, /*contentOnly=*/false);
            }),
            pageDocument({"Release notes - Comet", "# Release notes 2.0", "[Button: Subscribe to updates]",
                          "Faster start-up on \"cold\" disks", "Posted 5 min ago",
                          "[Read the full changelog](https://example.test/changelog)"},
                         url) +
                "\n");
  EXPECT_EQ(platform::testing::stdoutOf([] {
              dumpPrunedTree("comet", std::nullopt, /*flattened=*/false, /*strict=*/true, /*contentOnly=*/false);
            }),
            pageDocument(
                {"[AXWindow]: \"Release notes - Comet\"", "  [AXWebArea] \u2192 https://example.test/notes",
                 "    [AXHeading]: \"Release notes 2.0\"", "    [AXStaticText]: \"Faster start-up on \"cold\" disks\"",
                 "    [AXLink]: \"Read the full changelog\" \u2192 https://example.test/changelog"},
                url) +
                "\n");
}

TEST(PageTreeDriverTest, FailureLines) {
  struct Case {
    const char* name;
    std::string world;
    std::string key;
    std::string line;
  };
  const Case cases[] = {
      {"not trusted, even for an unknown key", cometWorld(kPage, /*trusted=*/false), "netscape",
       "ERROR: Please enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 "
       "Accessibility.\n"},
      {"unknown key, as typed", cometWorld(kPage), "Comet ",
       "ERROR: Unknown browser: 'Comet '. Supported: arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, "
       "safari\n"},
      {"not running", cometWorld(kPage), "CHROME", "ERROR: Google Chrome is not running.\n"},
      {"focused window unreadable though windows are listed",
       Desktop{.applications = {App{.pid = 890,
                                    .bundleIdentifier = "ai.perplexity.comet",
                                    .windows = {R"({"AXRole": "AXWindow", "AXTitle": "Other window"})"}}}}
           .json(),
       "comet", "ERROR: No focused Comet window found.\n"},
      {"focused window is no element",
       Desktop{.applications = {App{
                   .pid = 890, .bundleIdentifier = "ai.perplexity.comet", .element = R"({"AXFocusedWindow": "w1"})"}}}
           .json(),
       "comet", "ERROR: No focused Comet window found.\n"},
      {"the window keeps nothing",
       cometWorld(R"({"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Close"}]})"), "comet",
       "ERROR: Could not build pruned tree.\n"},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    EXPECT_EQ(runCapturing(run, {"page-tree-dump", c.key}), c.line) << c.name;
  }
}

TEST(PageTreeDriverTest, TwoInstancesTheFirstIsRead) {
  ScopedWorld world(Desktop{.applications = {App{.pid = 890,
                                                 .bundleIdentifier = "ai.perplexity.comet",
                                                 .focusedWindow = R"({"AXRole": "AXWindow", "AXChildren": [
                                        {"AXRole": "AXStaticText", "AXValue": "From the first instance"}]})"},
                                             App{.pid = 891,
                                                 .bundleIdentifier = "ai.perplexity.comet",
                                                 .focusedWindow = R"({"AXRole": "AXWindow", "AXChildren": [
                                        {"AXRole": "AXStaticText", "AXValue": "From the second instance"}]})"}}}
                        .json());
  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "comet"}), "{\"content\":\"From the first instance\",\"url\":\"\"}\n");
}

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(PageTreeDriverTest, OutputFileHoldsTheDocumentWithoutALineFeed) {
  ScopedWorld world(cometWorld(kPage));
  const auto folder = std::filesystem::temp_directory_path() / ("page-tree-dump-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "page.json").string();
  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "comet", path}), "");
  EXPECT_EQ(fileContents(path),
            R"({"content":"Release notes 2.0 \\n Faster start-up on \"cold\" disks \\n Read the full changelog",)"
            R"("url":"https://example.test/notes"})");

  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "comet", (folder / "missing/page.json").string()}),
            "ERROR: Could not write to file: No such file or directory\n");
  EXPECT_EQ(runCapturing(run, {"page-tree-dump", "comet", ""}),
            "ERROR: Could not write to file: No such file or directory\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_THAT(names, ElementsAre("page.json"));
  std::filesystem::remove_all(folder);
}

TEST(PageTreeDriverTest, SwitchesTheBrowsersFullTreeOn) {
  ScopedWorld world(cometWorld(kPage));
  JournalCapture journal;
  (void)runCapturing(run, {"page-tree-dump", "comet"});
  EXPECT_THAT(journal.lines(), ::testing::Contains(HasSubstr(R"("attribute":"AXEnhancedUserInterface")")));
}

}  // namespace
}  // namespace probes::page_tree_dump
