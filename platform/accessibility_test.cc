#include "platform/accessibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "platform/workspace.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

constexpr const char* kWorld = R"({
  "accessibility": {"trusted": true},
  "applications": [{"pid": 412, "bundleIdentifier": "b.id", "localizedName": "App",
    "element": {"$id": "app", "AXRole": "AXApplication", "AXTitle": null,
                "AXDescription": {"$error": "cannotComplete"}}}]})";

TEST(AccessibilitySeamTest, ReadOutcomes) {
  testing::ScopedWorld world(kWorld);
  ElementRef app = ax::createApplication(412);
  ASSERT_EQ(app, world.element("app"));

  std::optional<Value> value;
  EXPECT_EQ(ax::copyAttributeValue(app, "AXRole", value), ax::Error::success);
  EXPECT_EQ(*value->string(), "AXApplication");
  // A null in the file: success without a value.
  EXPECT_EQ(ax::copyAttributeValue(app, "AXTitle", value), ax::Error::success);
  EXPECT_FALSE(value);
  EXPECT_EQ(ax::copyAttributeValue(app, "AXDescription", value), ax::Error::cannotComplete);
  EXPECT_EQ(ax::copyAttributeValue(app, "AXValue", value), ax::Error::attributeUnsupported);
  // Attribute names are case-sensitive.
  EXPECT_EQ(ax::copyAttributeValue(app, "axrole", value), ax::Error::attributeUnsupported);

  // A process that does not exist: every read fails, writes too.
  ElementRef ghost = ax::createApplication(999);
  EXPECT_EQ(ax::copyAttributeValue(ghost, "AXRole", value), ax::Error::invalidUIElement);
  EXPECT_FALSE(value);
  EXPECT_EQ(ax::createApplication(999), ghost);

  EXPECT_EQ(ax::setAttributeValue(app, "AXEnhancedUserInterface", Value(true)), ax::Error::success);
  // Writing changes nothing that can be read.
  EXPECT_EQ(ax::copyAttributeValue(app, "AXEnhancedUserInterface", value), ax::Error::attributeUnsupported);
}

TEST(AccessibilitySeamTest, JournalRecordsEveryCall) {
  testing::ScopedWorld world(kWorld);
  testing::JournalCapture journal;
  EXPECT_TRUE(ax::isProcessTrusted(true));
  auto apps = workspace::runningApplications();
  ASSERT_EQ(apps.size(), 1u);
  ElementRef app = ax::createApplication(apps[0].pid);
  std::optional<Value> value;
  ax::copyAttributeValue(app, "AXRole", value);
  ax::setAttributeValue(app, "AXEnhancedUserInterface", Value(true));
  ax::copyAttributeValue(ax::createApplication(5), "AXWindows", value);
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                          R"({"op":"createApplication","pid":412})", R"({"op":"read","element":"app","attribute":"AXRole"})",
                          R"({"op":"set","element":"app","attribute":"AXEnhancedUserInterface"})",
                          R"({"op":"createApplication","pid":5})", R"({"op":"read","element":"pid5","attribute":"AXWindows"})"));
}

TEST(AccessibilitySeamTest, UntrustedWorld) {
  testing::ScopedWorld world(R"({"accessibility": {"trusted": false}})");
  EXPECT_FALSE(ax::isProcessTrusted(false));
}

}  // namespace
}  // namespace platform
