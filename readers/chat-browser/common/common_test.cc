#include <gtest/gtest.h>

#include "readers/chat-browser/common/browser_table.h"
#include "readers/chat-browser/common/command_line.h"

namespace browser {
namespace {

TEST(BrowserTableTest, LookupIgnoresCaseButNotBlanks) {
  struct Case {
    const char* key;
    const char* bundle;  // nullptr: unknown
    const char* name;
  };
  const Case cases[] = {
      {"chrome", "com.google.Chrome", "Google Chrome"},
      {"CHROME", "com.google.Chrome", "Google Chrome"},
      {"Arc", "company.thebrowser.Browser", "Arc"},
      {"dia", "company.thebrowser.dia", "Dia"},
      {"atlas", "com.openai.atlas", "ChatGPT Atlas"},
      {"edge", "com.microsoft.edgemac", "Microsoft Edge"},
      {" chrome", nullptr, nullptr},
      {"chrome ", nullptr, nullptr},
      {"Netscape", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto b = lookupBrowser(c.key);
    if (!c.bundle) {
      EXPECT_FALSE(b) << c.key;
      continue;
    }
    ASSERT_TRUE(b) << c.key;
    EXPECT_EQ(b->bundleIdentifier, c.bundle);
    EXPECT_EQ(b->displayName, c.name);
  }
}

TEST(BrowserTableTest, UnknownBrowserMessageKeepsTheKeyAsTyped) {
  EXPECT_EQ(unknownBrowserMessage("Netscape"),
            "Unknown browser: 'Netscape'. Supported: arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, safari");
  EXPECT_EQ(supportedBrowsers().size(), 10u);
  EXPECT_EQ(browserDisplayNames().size(), 10u);
}

struct FormCase {
  std::vector<std::string> args;  // after the program path
  CommandLine::Action action;
  int status;
  const char* key;
  bool debug;
};

void check(CommandLine (*parse)(const std::vector<std::string>&), const FormCase& c) {
  std::vector<std::string> args{"/bin/reader"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::string label;
  for (const auto& a : c.args) label += "[" + a + "]";
  CommandLine got = parse(args);
  ASSERT_EQ(got.action, c.action) << label;
  if (c.action == CommandLine::Action::usage) {
    EXPECT_EQ(got.usageStatus, c.status) << label;
  } else {
    EXPECT_EQ(got.browserArg, c.key) << label;
    EXPECT_EQ(got.debugMode, c.debug) << label;
  }
}

constexpr auto kUsage = CommandLine::Action::usage;
constexpr auto kRun = CommandLine::Action::run;

TEST(CommandLineTest, FormB1) {
  const FormCase cases[] = {
      {{}, kUsage, 1, "", false},
      {{"--help"}, kUsage, 0, "", false},
      {{"-h", "chrome"}, kUsage, 0, "", false},
      {{"--debug"}, kRun, 0, "--debug", false},
      {{"-d"}, kRun, 0, "-d", false},
      {{"chrome"}, kRun, 0, "chrome", false},
      {{"chrome", "--debug"}, kRun, 0, "chrome", true},
      {{"--debug", "chrome"}, kRun, 0, "chrome", true},
      {{"chrome", "-d"}, kRun, 0, "chrome", false},
      {{"chrome", "extra", "--debug"}, kRun, 0, "chrome", false},
      {{"--HELP"}, kRun, 0, "--HELP", false},
      {{"--debug", "--help"}, kRun, 0, "--help", true},
  };
  for (const FormCase& c : cases) check(parseCommandLineB1, c);
}

TEST(CommandLineTest, FormB2) {
  const FormCase cases[] = {
      {{}, kUsage, 1, "", false},
      {{"--help", "anything"}, kUsage, 0, "", false},
      {{"-h"}, kUsage, 0, "", false},
      {{"--debug"}, kUsage, 1, "", false},
      {{"-d"}, kUsage, 1, "", false},
      {{"chrome", "-d"}, kRun, 0, "chrome", true},
      {{"-d", "chrome"}, kRun, 0, "chrome", true},
      {{"chrome", "extra", "--debug"}, kRun, 0, "chrome", true},
      {{"-d", "--help"}, kRun, 0, "--help", true},
      {{"--HELP"}, kRun, 0, "--HELP", false},
      {{"Edge"}, kRun, 0, "Edge", false},
  };
  for (const FormCase& c : cases) check(parseCommandLineB2, c);
}

}  // namespace
}  // namespace browser
