#include "shared/accessibility/read_snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/testing.h"
#include "shared/accessibility/accessors.h"

namespace accessibility {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;
using namespace std::string_view_literals;

constexpr const char* kWorld = R"({"applications": [{"pid": 1, "element": {"$id": "app",
  "AXFocusedWindow": {"$ref": "win"},
  "AXWindows": [{"$id": "win", "AXRole": "AXWindow", "AXTitle": null,
    "AXDescription": {"$error": "cannotComplete"},
    "AXChildren": [{"$id": "row", "AXRole": "AXRow", "AXValue": "hi"}, {"$id": "far", "AXRole": "AXRow"}]}]}}]})";

std::string read(const char* element, const char* attribute) {
  return R"({"op":"read","element":")" + std::string(element) + R"(","attribute":")" + attribute + R"("})";
}

TEST(ReadSnapshotTest, EachPairReachesThePlatformOnce) {
  ScopedWorld world(kWorld);
  AXUIElementRef win = world.element("win");
  JournalCapture journal;
  ReadSnapshot snapshot;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(getRole(win), "AXWindow");
    EXPECT_FALSE(getTitle(win));        // no value
    EXPECT_FALSE(getDescription(win));  // an error
    EXPECT_FALSE(getValue(win));        // not supported
    EXPECT_EQ(getChildren(win)->size(), 2u);
  }
  // The same pair through another handle of the same element: the focused window is `win`.
  EXPECT_EQ(getRole(*getFocusedWindow(world.element("app"))), "AXWindow");
  EXPECT_THAT(journal.lines(),
              ElementsAre(read("win", "AXRole"), read("win", "AXTitle"), read("win", "AXDescription"),
                          read("win", "AXValue"), read("win", "AXChildren"), read("app", "AXFocusedWindow")));
}

TEST(ReadSnapshotTest, ErrorsAreRememberedAsThemselves) {
  ScopedWorld world(kWorld);
  ReadSnapshot snapshot;
  std::optional<platform::Value> value;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(snapshot.read(world.element("win"), "AXDescription", value), platform::ax::Error::cannotComplete);
    EXPECT_EQ(snapshot.read(world.element("win"), "AXValue", value), platform::ax::Error::attributeUnsupported);
    EXPECT_EQ(snapshot.read(world.element("win"), "AXTitle", value), platform::ax::Error::success);
    EXPECT_FALSE(value);
  }
  EXPECT_EQ(snapshot.stats().roundTrips, 3u);
  EXPECT_EQ(snapshot.stats().asks, 6u);
  EXPECT_EQ(snapshot.stats().repeatAsks, 3u);
}

TEST(ReadSnapshotTest, AWriteForgetsAndAFreshSnapshotReadsAgain) {
  ScopedWorld world(kWorld);
  AXUIElementRef win = world.element("win");
  JournalCapture journal;
  {
    ReadSnapshot snapshot;
    getRole(win);
    setAttr(world.element("app"), "AXEnhancedUserInterface", platform::Value(true));
    getRole(win);
    getRole(win);
  }
  {
    ReadSnapshot poll;
    getRole(win);
  }
  // Without a snapshot every call reads.
  getRole(win);
  EXPECT_THAT(journal.lines(),
              ElementsAre(read("win", "AXRole"),
                          R"({"op":"set","element":"app","attribute":"AXEnhancedUserInterface"})",
                          read("win", "AXRole"), read("win", "AXRole"), read("win", "AXRole")));
}

TEST(ReadSnapshotTest, SnapshotsNestAndRestore) {
  ScopedWorld world(kWorld);
  ReadSnapshot outer;
  {
    ReadSnapshot inner;
    EXPECT_EQ(ReadSnapshot::current(), &inner);
  }
  EXPECT_EQ(ReadSnapshot::current(), &outer);
}

constexpr std::array kWalked = {"AXRole"sv, "AXValue"sv, "AXChildren"sv};

TEST(ReadSnapshotTest, DeclaredAttributesComeInOneBatchPerElement) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  ReadSnapshot snapshot(kWalked);
  AXUIElementRef win = world.element("win");
  EXPECT_EQ(getRole(win), "AXWindow");
  EXPECT_FALSE(getValue(win));  // unsupported, in its own slot
  const auto rows = getChildren(win);
  for (AXUIElementRef row : *rows) {
    if (getRole(row) == "AXRow") getValue(row);
  }
  getTitle(win);  // outside the declared set: a read of its own
  getTitle(win);
  EXPECT_THAT(
      journal.lines(),
      ElementsAre(R"({"op":"readMultiple","element":"win","attributes":["AXRole","AXValue","AXChildren"]})",
                  R"({"op":"readMultiple","element":"row","attributes":["AXRole","AXValue","AXChildren"]})",
                  R"({"op":"readMultiple","element":"far","attributes":["AXRole","AXValue","AXChildren"]})",
                  read("win", "AXTitle")));
  // win used all three; each row used its role and value but not its children.
  EXPECT_EQ(snapshot.stats().roundTrips, 4u);
  EXPECT_EQ(snapshot.stats().batchedValues, 9u);
  EXPECT_EQ(snapshot.stats().batchedValuesUsed, 7u);
}

TEST(ReadSnapshotTest, AnElementFirstReadOutsideTheSetIsNotBatchedUntilASetMemberIsRead) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  ReadSnapshot snapshot(kWalked);
  getFocusedWindow(world.element("app"));
  getTitle(world.element("row"));
  getValue(world.element("row"));
  getTitle(world.element("row"));
  EXPECT_THAT(journal.lines(),
              ElementsAre(read("app", "AXFocusedWindow"), read("row", "AXTitle"),
                          R"({"op":"readMultiple","element":"row","attributes":["AXRole","AXValue","AXChildren"]})"));
}

TEST(ReadSnapshotTest, AnElementThatCannotBeAskedFailsEverySlot) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  ReadSnapshot snapshot(kWalked);
  AXUIElementRef gone = platform::ax::createApplication(99);
  std::optional<platform::Value> value;
  EXPECT_EQ(snapshot.read(gone, "AXRole", value), platform::ax::Error::invalidUIElement);
  EXPECT_EQ(snapshot.read(gone, "AXChildren", value), platform::ax::Error::invalidUIElement);
  EXPECT_FALSE(value);
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"createApplication","pid":99})",
                                           R"({"op":"readMultiple","element":"pid99","attributes":["AXRole","AXValue","AXChildren"]})"));
}

}  // namespace
}  // namespace accessibility
