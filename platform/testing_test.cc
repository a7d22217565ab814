#include "platform/testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/workspace.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;

std::optional<Value> read(ElementRef element, std::string_view attribute) {
  std::optional<Value> value;
  ax::copyAttributeValue(element, attribute, value);
  return value;
}

TEST(WorldBuilderTest, DesktopAndApplications) {
  ScopedWorld world(Desktop{.now = "2025-01-15T10:30:00.000Z",
                            .timeZone = "Asia/Kolkata",
                            .trusted = true,
                            .applications = {App{.pid = 7,
                                                 .bundleIdentifier = "com.example.\"quoted\"",
                                                 .localizedName = "Tab\there",
                                                 .focusedWindow = R"({"$id": "f"})",
                                                 .windows = {R"({"$id": "w1"})", R"({"$ref": "f"})"}},
                                             App{.pid = 8, .element = R"({"$id": "own"})"}, App{.pid = 9}}});
  EXPECT_TRUE(ax::isProcessTrusted(false));
  EXPECT_EQ(clock::timeZone(), "Asia/Kolkata");
  const auto apps = workspace::runningApplications();
  ASSERT_EQ(apps.size(), 3u);
  EXPECT_EQ(apps[0].bundleIdentifier, "com.example.\"quoted\"");
  EXPECT_EQ(apps[0].localizedName, "Tab\there");
  EXPECT_FALSE(apps[1].bundleIdentifier);
  EXPECT_FALSE(apps[2].localizedName);

  const ElementRef app7 = ax::createApplication(7);
  EXPECT_EQ(*read(app7, "AXFocusedWindow")->element(), world.element("f"));
  const std::optional<Value> windowList = read(app7, "AXWindows");
  const Array& windows = *windowList->array();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(*windows[0].element(), world.element("w1"));
  EXPECT_EQ(*windows[1].element(), world.element("f"));
  EXPECT_EQ(ax::createApplication(8), world.element("own"));
  EXPECT_FALSE(read(ax::createApplication(9), "AXWindows"));  // an element of no attributes

  // The trust answer is given as asked (an untrusted process reads nothing, so on its own).
  ScopedWorld untrusted(Desktop{.trusted = false});
  EXPECT_FALSE(ax::isProcessTrusted(false));
}

TEST(WorldBuilderTest, NestedPutsTheLeafLevelsBelowTheTop) {
  ScopedWorld world(worldWithElement(nested(3, R"({"$id": "leaf"})", "top")));
  ElementRef e = world.element("top");
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(*read(e, "AXRole")->string(), "AXGroup");
    const std::optional<Value> childList = read(e, "AXChildren");
    const Array& children = *childList->array();
    ASSERT_EQ(children.size(), 1u);
    e = *children[0].element();
  }
  EXPECT_EQ(e, world.element("leaf"));
  EXPECT_EQ(nested(0, "{}", "top"), "{}");
}

TEST(WorldBuilderTest, AttributesReadOfOneElement) {
  ScopedWorld world(worldWithElement(R"({"$id": "a", "AXChildren": [{"$id": "b"}]})"));
  JournalCapture journal;
  read(world.element("a"), "AXRole");
  read(world.element("b"), "AXTitle");
  read(world.element("a"), "AXChildren");
  EXPECT_THAT(attributesRead(journal.lines(), "a"), ElementsAre("AXRole", "AXChildren"));
}

}  // namespace
}  // namespace platform::testing
