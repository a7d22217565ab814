#include "shared/accessibility/accessors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing.h"

namespace accessibility {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;
using TextAccessor = std::function<std::optional<std::string>(AXUIElementRef)>;

constexpr const char* kWorld = R"({"applications": [{"pid": 1, "element": {"$id": "app",
  "AXWindows": [{"$id": "w1", "AXRole": "AXWindow"}, {"$id": "w2"}],
  "AXChildren": [],
  "AXFocusedWindow": {"$ref": "w2"}}},
  {"pid": 2, "element": {"$id": "nofocus", "AXFocusedWindow": null, "AXWindows": "not a list"}},
  {"pid": 3, "element": {"$id": "oddfocus", "AXFocusedWindow": "w1"}},
  {"pid": 4, "element": {"$id": "texts",
    "AXRole": " AXStaticText\n", "AXRoleDescription": "text", "AXTitle": "\u200fName\u200e",
    "AXValue": "", "AXDescription": {"$kind": "attributedString", "text": "rich"},
    "AXIdentifier": "msg-1", "AXHelp": {"$error": "cannotComplete"}, "AXLabel": "Search field",
    "AXPlaceholderValue": 7,
    "AXURL": {"$url": "https://app.example.test/c/1"}}},
  {"pid": 5, "element": {"$id": "kinds", "AXValue": 3, "AXTitle": true, "AXRole": {"$kind": "range"},
    "AXURL": "about:blank", "AXChildren": [{"$id": "c1"}, "stray text", {"$id": "c2"}],
    "AXDescription": {"$ref": "c1"}}},
  {"pid": 6, "element": {"$id": "numurl", "AXURL": 42}}
]})";

TEST(AccessorsTest, TextAccessorsGiveTextUnchangedOrAbsent) {
  ScopedWorld world(kWorld);
  struct Case {
    const char* element;
    const char* name;
    TextAccessor accessor;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"texts", "role untouched", getRole, " AXStaticText\n"},
      {"texts", "role description", getRoleDescription, "text"},
      {"texts", "title keeps direction marks", getTitle, "\u200fName\u200e"},
      {"texts", "empty value is present", getValue, ""},
      {"texts", "attributed string is absent", getDescription, std::nullopt},
      {"texts", "identifier", getIdentifier, "msg-1"},
      {"texts", "failed read is absent", getHelp, std::nullopt},
      {"texts", "label", getLabel, "Search field"},
      {"texts", "number placeholder is absent", getPlaceholder, std::nullopt},
      {"texts", "URL object", getURL, "https://app.example.test/c/1"},
      {"kinds", "number value is absent", getValue, std::nullopt},
      {"kinds", "boolean title is absent", getTitle, std::nullopt},
      {"kinds", "range role is absent", getRole, std::nullopt},
      {"kinds", "element description is absent", getDescription, std::nullopt},
      {"kinds", "URL as plain string", getURL, "about:blank"},
      {"numurl", "URL as number is absent", getURL, std::nullopt},
      {"app", "missing attribute is absent", getRole, std::nullopt},
      {"app", "missing identifier", getIdentifier, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.accessor(world.element(c.element)), c.expected) << c.name;
}

TEST(AccessorsTest, ElementLists) {
  ScopedWorld world(kWorld);
  EXPECT_THAT(*getWindows(world.element("app")), ElementsAre(world.element("w1"), world.element("w2")));
  // An empty array is a present, empty list.
  ASSERT_TRUE(getChildren(world.element("app")));
  EXPECT_TRUE(getChildren(world.element("app"))->empty());
  EXPECT_FALSE(getChildren(world.element("w1")));
  EXPECT_FALSE(getWindows(world.element("nofocus")));
  // Members that are not elements are passed over.
  EXPECT_THAT(*getChildren(world.element("kinds")), ElementsAre(world.element("c1"), world.element("c2")));
}

TEST(AccessorsTest, FocusedWindowAndParent) {
  ScopedWorld world(kWorld);
  EXPECT_EQ(getFocusedWindow(world.element("app")), world.element("w2"));
  EXPECT_FALSE(getFocusedWindow(world.element("nofocus")));
  EXPECT_FALSE(getFocusedWindow(world.element("oddfocus")));
  EXPECT_FALSE(getFocusedWindow(world.element("texts")));
  EXPECT_EQ(getParent(world.element("w1")), world.element("app"));
  EXPECT_FALSE(getParent(world.element("app")));
}

TEST(AccessorsTest, WithoutASnapshotEveryCallReads) {
  ScopedWorld world(kWorld);
  AXUIElementRef texts = world.element("texts");
  JournalCapture journal;
  getTitle(texts);
  getTitle(texts);
  getURL(texts);
  getChildren(texts);
  getFocusedWindow(world.element("app"));
  EXPECT_THAT(journal.lines(), ElementsAre(R"({"op":"read","element":"texts","attribute":"AXTitle"})",
                                           R"({"op":"read","element":"texts","attribute":"AXTitle"})",
                                           R"({"op":"read","element":"texts","attribute":"AXURL"})",
                                           R"({"op":"read","element":"texts","attribute":"AXChildren"})",
                                           R"({"op":"read","element":"app","attribute":"AXFocusedWindow"})"));
}

}  // namespace
}  // namespace accessibility
