#include "readers/common/command_line.h"

#include <gtest/gtest.h>

namespace readers {
namespace {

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

TEST(CommandLineTest, KeyWithAdjacentDebug) {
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
  for (const FormCase& c : cases) check(parseKeyWithAdjacentDebug, c);
}

TEST(CommandLineTest, KeyWithDebugAnywhere) {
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
  for (const FormCase& c : cases) check(parseKeyWithDebugAnywhere, c);
}

}  // namespace
}  // namespace readers
