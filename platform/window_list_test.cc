#include "platform/window_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// The names of the windows a request gives, in order.
std::vector<std::string> names(const std::optional<std::vector<window_list::WindowInfo>>& windows) {
  std::vector<std::string> out;
  for (const auto& w : *windows) out.push_back(std::get<std::string>(*w.find("kCGWindowName")));
  return out;
}

TEST(WindowListSeamTest, OptionsFilterTheList) {
  testing::ScopedWorld world(R"({"windowList": [
      {"kCGWindowName": "front", "kCGWindowIsOnscreen": true, "kCGWindowLayer": 0},
      {"kCGWindowName": "minimised", "kCGWindowIsOnscreen": false, "kCGWindowLayer": 0},
      {"kCGWindowName": "flag is a number", "kCGWindowIsOnscreen": 1},
      {"kCGWindowName": "desktop picture", "kCGWindowIsOnscreen": true, "kCGWindowLayer": -2147483624},
      {"kCGWindowName": "no layer", "kCGWindowIsOnscreen": true},
      {"kCGWindowName": "menu bar", "kCGWindowIsOnscreen": true, "kCGWindowLayer": 24}]})");
  using namespace window_list;
  testing::JournalCapture journal;
  EXPECT_THAT(names(copyWindowInfo(0)),
              ElementsAre("front", "minimised", "flag is a number", "desktop picture", "no layer", "menu bar"));
  EXPECT_THAT(names(copyWindowInfo(kOnScreenOnly)), ElementsAre("front", "desktop picture", "no layer", "menu bar"));
  EXPECT_THAT(names(copyWindowInfo(kExcludeDesktopElements)),
              ElementsAre("front", "minimised", "flag is a number", "no layer", "menu bar"));
  EXPECT_THAT(names(copyWindowInfo(kOnScreenOnly | kExcludeDesktopElements)),
              ElementsAre("front", "no layer", "menu bar"));
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"windowList","options":0})", R"({"op":"windowList","options":1})",
                          R"({"op":"windowList","options":16})", R"({"op":"windowList","options":17})"));
}

TEST(WindowListSeamTest, NoListInTheWorldIsAnEmptyList) {
  testing::ScopedWorld world("{}");
  auto windows = window_list::copyWindowInfo(window_list::kOnScreenOnly);
  ASSERT_TRUE(windows);
  EXPECT_TRUE(windows->empty());
}

}  // namespace
}  // namespace platform
