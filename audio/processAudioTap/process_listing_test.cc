#include "audio/processAudioTap/process_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace audio::process_audio_tap {
namespace {

using platform::testing::ScopedWorld;
using platform::testing::stderrOf;
using ::testing::ElementsAre;
using ::testing::Field;

TEST(BrowserFamilyTest, FirstRowWithAKeywordWins) {
  struct Case {
    std::string bundle, family;
  };
  const std::vector<Case> cases = {
      {"com.google.Chrome", "Chrome"},       {"org.chromium.chrome", "Chrome"},
      {"com.apple.Safari", "Safari"},        {"org.mozilla.firefox", "Firefox"},
      {"com.brave.Browser", "Brave"},                                           // also holds "Browser"
      {"com.microsoft.edgemac", "Edge"},     {"com.example.edge.arc", "Edge"},  // "edge" before "arc"
      {"company.thebrowser.Browser", "Arc"}, {"com.research.app", "Arc"},       // "arc" inside a longer word
      {"com.GOOGLE.CHROME", "Other"},                                           // case-sensitive
      {"com.operasoftware.Opera", "Other"},  {"", "Other"},
  };
  for (const Case& c : cases) EXPECT_EQ(browserFamily(c.bundle), c.family) << c.bundle;
}

TEST(BrowserFamilyTest, WhoJoinsAFamily) {
  struct Case {
    std::string family;
    std::optional<std::string> bundle;
    std::string name;
    bool joins;
  };
  const std::vector<Case> cases = {
      {"Chrome", "com.google.Chrome.helper", "Unknown", true},
      {"Chrome", "com.other.app", "Google Chrome Helper", true},  // by name
      {"Chrome", std::nullopt, "Google Chrome Helper", false},    // a name counts only with a bundle
      {"Chrome", "com.other.app", "CHROME", false},
      {"Arc", "com.research.app", "x", true},
      {"Arc", "com.x", "Browser Helper", true},
      {"Arc", "com.x", "arc", false},  // names join by "Arc" or "Browser"
      {"Safari", "com.apple.WebKit.GPU", "Safari Web Content", true},
      {"Other", "com.other", "Other", false},
  };
  for (const Case& c : cases) EXPECT_EQ(joinsFamily(c.family, c.bundle, c.name), c.joins) << c.family << " " << c.name;
}

// A Chrome browser (pid 500), its helper, a process of another application whose identifier
// still holds "chrome", one without a readable identifier, an unrelated one, an entry the
// platform did not fill.
constexpr std::string_view kChromeWorld = R"w({"audio": {"processes": [
  {"object": 210, "pid": 600, "name": "Music", "bundleIdentifier": "com.apple.Music", "running": 1},
  {"object": 211, "pid": 501, "name": "Google Chrome Helper", "bundleIdentifier": "com.google.Chrome.helper", "running": 1},
  {"object": 212, "pid": 500, "name": "Google Chrome", "bundleIdentifier": "com.google.Chrome", "running": 0},
  {"object": 213, "pid": 700, "name": "chrome-remote", "bundleIdentifier": "org.other.chrome.remote"},
  {"object": 214, "pid": 701, "name": "Google Chrome Helper (Renderer)"}
]}})w";

TEST(ProcessListingTest, TheBrowserAndItsFamilyInThePlatformsOrder) {
  ScopedWorld w(kChromeWorld);
  std::vector<ProcessAudioInfo> list;
  const std::string err = stderrOf([&] { list = getBrowserProcesses(500); });
  EXPECT_THAT(list, ElementsAre(Field(&ProcessAudioInfo::pid, 501), Field(&ProcessAudioInfo::pid, 500),
                                Field(&ProcessAudioInfo::pid, 700)));
  EXPECT_TRUE(list[0].audioActive);
  EXPECT_FALSE(list[1].audioActive);
  EXPECT_EQ(list[2].name, "chrome-remote");
  EXPECT_EQ(
      err,
      "Browser PID: 500, Bundle ID: com.google.Chrome\n"
      "Browser family: Chrome\n"
      "Including process: PID=501, Name=Google Chrome Helper, BundleID=com.google.Chrome.helper, AudioActive=true\n"
      "Including process: PID=500, Name=Google Chrome, BundleID=com.google.Chrome, AudioActive=false\n"
      "Including process: PID=700, Name=chrome-remote, BundleID=org.other.chrome.remote, AudioActive=false\n"
      "Total processes found: 3\n");
}

TEST(ProcessListingTest, AnOtherBrowserListsItselfOnly) {
  ScopedWorld w(R"({"audio": {"processes": [
    {"object": 220, "pid": 800, "name": "Opera", "bundleIdentifier": "com.operasoftware.Opera", "running": 1},
    {"object": 221, "pid": 801, "name": "Opera Helper", "bundleIdentifier": "com.operasoftware.Opera.helper"}]}})");
  std::vector<ProcessAudioInfo> list;
  stderrOf([&] { list = getBrowserProcesses(800); });
  EXPECT_THAT(list, ElementsAre(Field(&ProcessAudioInfo::pid, 800)));
}

TEST(ProcessListingTest, TheBrowsersUnreadableIdentifierListsNothing) {
  ScopedWorld w(R"({"audio": {"processes": [
    {"object": 230, "pid": 900, "name": "Google Chrome", "bundleIdentifier": "com.google.Chrome"},
    {"object": 231, "pid": 901, "name": "Google Chrome Helper"}],
    "failures": {"230/pbid": -1}}})");
  // The browser's own identifier cannot be read: nothing is listed.
  EXPECT_EQ(stderrOf([] { EXPECT_TRUE(getBrowserProcesses(900).empty()); }),
            "Failed to get browser bundle ID for PID: 900\n");
}

TEST(ProcessListingTest, FailuresGiveAnEmptyListAndOneLine) {
  struct Case {
    std::string world;
    std::int32_t pid;
    std::string err;
  };
  const std::vector<Case> cases = {
      {R"({"audio": {"failures": {"prs#": -50}}})", 1,
       "Error getting process list: Error Domain=AudioError Code=-50 \"(null)\"\n"},
      {R"({"audio": {"processes": [{"object": 240, "pid": 10}]}})", 11,
       "Failed to get browser bundle ID for PID: 11\n"},
      {R"({"audio": {"processes": [{"object": 240, "pid": 10}]}})", -3,
       "Failed to get browser bundle ID for PID: -3\n"},
  };
  for (const Case& c : cases) {
    ScopedWorld w(c.world);
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(getBrowserProcesses(c.pid).empty()); }), c.err);
  }
}

TEST(ProcessListingTest, NoBundleIdentifierMemberAndNilInTheLine) {
  ScopedWorld w(R"({"audio": {"processes": [
    {"object": 250, "pid": 42, "name": "Safari", "bundleIdentifier": "com.apple.Safari"},
    {"object": 251, "pid": 42}]}})");
  std::vector<ProcessAudioInfo> list;
  const std::string err = stderrOf([&] { list = getBrowserProcesses(42); });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(err.find("Including process: PID=42, Name=Safari, BundleID=nil, AudioActive=false\n"), std::string::npos);
  EXPECT_EQ(processListJSON(list),
            "[\n"
            "  {\n    \"pid\" : 42,\n    \"bundleID\" : \"com.apple.Safari\",\n    \"name\" : \"Safari\",\n"
            "    \"audioActive\" : false\n  },\n"
            "  {\n    \"pid\" : 42,\n    \"name\" : \"Safari\",\n    \"audioActive\" : false\n  }\n"
            "]");
}

TEST(ProcessListingTest, JsonEscapesTheSlashAndKeepsUtf8) {
  const std::vector<ProcessAudioInfo> list = {{7, "a/b", "caf\u00e9", true}};
  EXPECT_EQ(processListJSON(list),
            "[\n  {\n    \"pid\" : 7,\n    \"bundleID\" : \"a\\/b\",\n    \"name\" : \"caf\u00e9\",\n"
            "    \"audioActive\" : true\n  }\n]");
}

}  // namespace
}  // namespace audio::process_audio_tap
