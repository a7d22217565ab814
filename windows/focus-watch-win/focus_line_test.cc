#include "windows/focus-watch-win/focus_line.h"

#include <gtest/gtest.h>

namespace wintools::focus_watch {
namespace {

TEST(FocusChangeLineTest, MembersInOrderTextsEscapedNumbersBare) {
  const WindowInfo window{"Z\xc3\xbcrich.exe",
                          R"(C:\Apps\Z)"
                          "\xc3\xbc"
                          R"(rich.exe)",
                          4294967295u, "Notes \"draft\"\t1/2", 18446744073709551615u};
  EXPECT_EQ(focusChangeLine(window),
            "{\"event\":\"focusChangeDetected\",\"data\":{\"appName\":\"Z\xc3\xbcrich.exe\","
            "\"bundleId\":\"C:\\\\Apps\\\\Z\xc3\xbcrich.exe\",\"pid\":4294967295,"
            "\"windowTitle\":\"Notes \\\"draft\\\"\\t1/2\",\"windowId\":18446744073709551615}}\n");
}

}  // namespace
}  // namespace wintools::focus_watch
