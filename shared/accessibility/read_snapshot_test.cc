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
  EXPECT_THAT(journal.lines(), ElementsAre(read("win", "AXRole"),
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
  EXPECT_THAT(journal.lines(),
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
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"createApplication","pid":99})",
                          R"({"op":"readMultiple","element":"pid99","attributes":["AXRole","AXValue","AXChildren"]})"));
}

std::string readMultiple(const char* element, const char* attributes) {
  return R"({"op":"readMultiple","element":")" + std::string(element) + R"(","attributes":[)" + attributes + "]}";
}

constexpr std::array kSearchReads = {"AXRole"sv, "AXChildren"sv};
constexpr std::array kTextReads = {"AXRole"sv, "AXValue"sv, "AXTitle"sv, "AXChildren"sv};

TEST(WalkReadsTest, AWalkFetchesItsSetAndALaterWalkOnlyWhatIsMissingInOneBatch) {
  ScopedWorld world(kWorld);
  AXUIElementRef win = world.element("win");
  JournalCapture journal;
  ReadSnapshot snapshot;
  {
    WalkReads reads(kSearchReads);
    EXPECT_EQ(getRole(win), "AXWindow");
    const auto rows = getChildren(win);
    for (AXUIElementRef row : *rows) getRole(row);
  }
  {
    WalkReads reads(kTextReads);
    getValue(win);
    getTitle(win);  // fetched with the value: no further round trip
    getRole(win);   // answered by the first walk
    getValue(world.element("row"));
  }
  EXPECT_THAT(
      journal.lines(),
      ElementsAre(readMultiple("win", R"("AXRole","AXChildren")"), readMultiple("row", R"("AXRole","AXChildren")"),
                  readMultiple("far", R"("AXRole","AXChildren")"), readMultiple("win", R"("AXValue","AXTitle")"),
                  readMultiple("row", R"("AXValue","AXTitle")")));
  EXPECT_EQ(snapshot.stats().roundTrips, 5u);
  EXPECT_EQ(snapshot.stats().batchedValues, 10u);
  // No walk asked for the children of either row, nor for the title of the first.
  EXPECT_EQ(snapshot.stats().batchedValuesUsed, 7u);
}

TEST(WalkReadsTest, OneMissingAttributeIsAPlainReadAndAReadOutsideTheSetStaysAlone) {
  ScopedWorld world(kWorld);
  AXUIElementRef win = world.element("win");
  JournalCapture journal;
  ReadSnapshot snapshot;
  {
    WalkReads reads(kSearchReads);
    getChildren(win);
    getDescription(win);  // not in the walk's set
  }
  {
    constexpr std::array kRoleAndValue = {"AXRole"sv, "AXValue"sv};
    WalkReads reads(kRoleAndValue);
    getValue(win);
  }
  EXPECT_THAT(journal.lines(), ElementsAre(readMultiple("win", R"("AXRole","AXChildren")"),
                                           read("win", "AXDescription"), read("win", "AXValue")));
}

TEST(WalkReadsTest, WalksNestAndRestoreTheSetBefore) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  ReadSnapshot snapshot(kWalked);
  {
    WalkReads outer(kSearchReads);
    EXPECT_THAT(snapshot.walkReads(), ElementsAre("AXRole", "AXChildren"));
    {
      WalkReads inner(kTextReads);
      getTitle(world.element("row"));
    }
    EXPECT_THAT(snapshot.walkReads(), ElementsAre("AXRole", "AXChildren"));
  }
  EXPECT_THAT(snapshot.walkReads(), ElementsAre("AXRole", "AXValue", "AXChildren"));
  getRole(world.element("far"));
  EXPECT_THAT(journal.lines(), ElementsAre(readMultiple("row", R"("AXRole","AXValue","AXTitle","AXChildren")"),
                                           readMultiple("far", R"("AXRole","AXValue","AXChildren")")));
}

TEST(WalkReadsTest, WithoutASnapshotEveryReadIsItsOwn) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  WalkReads reads(kTextReads);
  getRole(world.element("win"));
  getRole(world.element("win"));
  EXPECT_THAT(journal.lines(), ElementsAre(read("win", "AXRole"), read("win", "AXRole")));
}

TEST(ReadSnapshotTest, AnswersByReferenceStayUntilTheSnapshotForgets) {
  ScopedWorld world(kWorld);
  AXUIElementRef row = world.element("row");
  ReadSnapshot snapshot;
  const platform::Value* first = nullptr;
  const platform::Value* again = nullptr;
  ASSERT_EQ(snapshot.read(row, "AXValue", first), platform::ax::Error::success);
  // More answers for the same element, and for others, after it.
  for (std::string_view name : {"AXTitle", "AXHelp", "AXLabel", "AXIdentifier", "AXURL", "AXDescription"}) {
    const platform::Value* other = nullptr;
    snapshot.read(row, name, other);
    snapshot.read(world.element("far"), name, other);
  }
  ASSERT_EQ(snapshot.read(row, "AXValue", again), platform::ax::Error::success);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first->string(), "hi");
  EXPECT_EQ(*again->string(), "hi");
  const platform::Value* none = first;
  EXPECT_EQ(snapshot.read(row, "AXTitle", none), platform::ax::Error::attributeUnsupported);
  EXPECT_EQ(none, nullptr);
  snapshot.clear();
  ASSERT_EQ(snapshot.read(row, "AXValue", again), platform::ax::Error::success);
  EXPECT_EQ(*again->string(), "hi");
}

}  // namespace
}  // namespace accessibility
