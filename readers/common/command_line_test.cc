#include "readers/common/command_line.h"

#include <gtest/gtest.h>

namespace readers {
namespace {

constexpr auto kUsage = CommandLine::Action::usage;
constexpr auto kRun = CommandLine::Action::run;
constexpr auto kAdjacentDebug = CommandLineForm::keyWithAdjacentDebug;
constexpr auto kDebugAnywhere = CommandLineForm::keyWithDebugAnywhere;
constexpr auto kKeyAlone = CommandLineForm::keyAlone;

TEST(CommandLineTest, EachForm) {
  struct FormCase {
    CommandLineForm form;
    std::vector<std::string> args;  // after the program path
    CommandLine::Action action;
    int status;
    const char* key;
    bool debug;
  };
  const FormCase cases[] = {
      // "<browser> [--debug]" or "--debug <browser>".
      {kAdjacentDebug, {}, kUsage, 1, "", false},
      {kAdjacentDebug, {"--help"}, kUsage, 0, "", false},
      {kAdjacentDebug, {"-h", "chrome"}, kUsage, 0, "", false},
      {kAdjacentDebug, {"--debug"}, kRun, 0, "--debug", false},
      {kAdjacentDebug, {"-d"}, kRun, 0, "-d", false},
      {kAdjacentDebug, {"chrome"}, kRun, 0, "chrome", false},
      {kAdjacentDebug, {"chrome", "--debug"}, kRun, 0, "chrome", true},
      {kAdjacentDebug, {"--debug", "chrome"}, kRun, 0, "chrome", true},
      {kAdjacentDebug, {"chrome", "-d"}, kRun, 0, "chrome", false},
      {kAdjacentDebug, {"chrome", "extra", "--debug"}, kRun, 0, "chrome", false},
      {kAdjacentDebug, {"--HELP"}, kRun, 0, "--HELP", false},
      {kAdjacentDebug, {"--debug", "--help"}, kRun, 0, "--help", true},
      // "<browser> [--debug|-d]", the option anywhere.
      {kDebugAnywhere, {}, kUsage, 1, "", false},
      {kDebugAnywhere, {"--help", "anything"}, kUsage, 0, "", false},
      {kDebugAnywhere, {"-h"}, kUsage, 0, "", false},
      {kDebugAnywhere, {"--debug"}, kUsage, 1, "", false},
      {kDebugAnywhere, {"-d"}, kUsage, 1, "", false},
      {kDebugAnywhere, {"chrome", "-d"}, kRun, 0, "chrome", true},
      {kDebugAnywhere, {"-d", "chrome"}, kRun, 0, "chrome", true},
      {kDebugAnywhere, {"chrome", "extra", "--debug"}, kRun, 0, "chrome", true},
      {kDebugAnywhere, {"-d", "--help"}, kRun, 0, "--help", true},
      {kDebugAnywhere, {"--HELP"}, kRun, 0, "--HELP", false},
      {kDebugAnywhere, {"Edge"}, kRun, 0, "Edge", false},
      // "<browser>": the first argument, whatever it is.
      {kKeyAlone, {}, kUsage, 1, "", false},
      {kKeyAlone, {"chrome"}, kRun, 0, "chrome", false},
      {kKeyAlone, {"--help"}, kRun, 0, "--help", false},
      {kKeyAlone, {"-h"}, kRun, 0, "-h", false},
      {kKeyAlone, {"--debug", "chrome"}, kRun, 0, "--debug", false},
      {kKeyAlone, {"chrome", "--debug"}, kRun, 0, "chrome", false},
      {kKeyAlone, {"-d", "chrome"}, kRun, 0, "-d", false},
      {kKeyAlone, {""}, kRun, 0, "", false},
  };
  for (const FormCase& c : cases) {
    std::vector<std::string> args{"/bin/reader"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string label = std::to_string(static_cast<int>(c.form)) + ":";
    for (const auto& a : c.args) label += "[" + a + "]";
    CommandLine got = parseCommandLine(c.form, args);
    EXPECT_EQ(got.action, c.action) << label;
    if (got.action != c.action) continue;
    if (c.action == kUsage) {
      EXPECT_EQ(got.usageStatus, c.status) << label;
    } else {
      EXPECT_EQ(got.browserArg, c.key) << label;
      EXPECT_EQ(got.debugMode, c.debug) << label;
    }
  }
}

}  // namespace
}  // namespace readers
