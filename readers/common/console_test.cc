#include "readers/common/console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace readers {
namespace {

std::string captured(const std::function<void()>& print) { return platform::testing::stdoutOf(print); }

TEST(ConsoleTest, DebugBlockEndsWithAnEmptyLine) {
  EXPECT_EQ(captured([] {
              printDebugBlock("Native Teams", {"Chat: General", "Messages found: 2"});
            }),
            "=== DEBUG: Native Teams Extraction ===\nChat: General\nMessages found: 2\n=== END DEBUG ===\n\n");
}

TEST(ConsoleTest, FailedOpeningPrintsItsRecordInTheProgramsSlashForm) {
  platform::testing::ScopedWorld world(R"({"applications": []})");
  const target::Plan plan{.application = target::BrowserKey{"edge"},
                          .reports = {.notRunning = {"BrowserNotRunning", "{browser} is not running at a/b."}}};
  std::optional<target::Target> opened;
  EXPECT_EQ(
      captured([&] { opened = openOrPrintError(plan, json::Slash::escaped); }),
      "{\n  \"error\" : \"BrowserNotRunning\",\n  \"message\" : \"Microsoft Edge is not running at a\\/b.\"\n}\n");
  EXPECT_FALSE(opened);
  EXPECT_EQ(captured([&] { openOrPrintError(plan, json::Slash::plain); }),
            "{\n  \"error\" : \"BrowserNotRunning\",\n  \"message\" : \"Microsoft Edge is not running at a/b.\"\n}\n");
}

}  // namespace
}  // namespace readers
