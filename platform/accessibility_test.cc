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
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"trusted","prompt":true})", R"({"op":"runningApplications"})",
                                           R"({"op":"createApplication","pid":412})",
                                           R"({"op":"read","element":"app","attribute":"AXRole"})",
                                           R"({"op":"set","element":"app","attribute":"AXEnhancedUserInterface"})",
                                           R"({"op":"createApplication","pid":5})",
                                           R"({"op":"read","element":"pid5","attribute":"AXWindows"})"));
}

TEST(AccessibilitySeamTest, MultipleAttributeReadKeepsEachSlotsOutcome) {
  testing::ScopedWorld world(kWorld);
  testing::JournalCapture journal;
  const std::string_view names[] = {"AXRole", "AXDescription", "AXTitle", "AXValue"};
  std::vector<ax::AttributeOutcome> outcomes;
  ASSERT_EQ(ax::copyMultipleAttributeValues(ax::createApplication(412), names, outcomes), ax::Error::success);
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(*outcomes[0].value->string(), "AXApplication");
  EXPECT_EQ(outcomes[1].error, ax::Error::cannotComplete);
  EXPECT_EQ(outcomes[2].error, ax::Error::success);
  EXPECT_FALSE(outcomes[2].value);
  EXPECT_EQ(outcomes[3].error, ax::Error::attributeUnsupported);

  // An element that cannot be asked fails the whole call.
  EXPECT_EQ(ax::copyMultipleAttributeValues(ax::createApplication(999), names, outcomes), ax::Error::invalidUIElement);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_THAT(
      journal.lines(),
      ElementsAre(
          R"({"op":"createApplication","pid":412})",
          R"({"op":"readMultiple","element":"app","attributes":["AXRole","AXDescription","AXTitle","AXValue"]})",
          R"({"op":"createApplication","pid":999})",
          R"({"op":"readMultiple","element":"pid999","attributes":["AXRole","AXDescription","AXTitle","AXValue"]})"));
}

TEST(AccessibilitySeamTest, UntrustedProcessReadsNothing) {
  testing::ScopedWorld world(R"({"accessibility": {"trusted": false},
    "applications": [{"pid": 412, "element": {"$id": "app", "AXRole": "AXApplication", "AXTitle": null}}]})");
  EXPECT_FALSE(ax::isProcessTrusted(false));
  // Every read fails as the platform refuses a process it does not trust, single and batched alike.
  ElementRef app = ax::createApplication(412);
  ASSERT_EQ(app, world.element("app"));
  std::optional<Value> value;
  for (std::string_view name : {"AXRole", "AXTitle", "AXWindows"}) {
    EXPECT_EQ(ax::copyAttributeValue(app, name, value), ax::Error::apiDisabled) << name;
    EXPECT_FALSE(value);
  }
  EXPECT_EQ(ax::copyAttributeValue(ax::createApplication(999), "AXRole", value), ax::Error::apiDisabled);
  const std::string_view names[] = {"AXRole", "AXTitle"};
  std::vector<ax::AttributeOutcome> outcomes;
  EXPECT_EQ(ax::copyMultipleAttributeValues(app, names, outcomes), ax::Error::apiDisabled);
  EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace platform
