#include "probes/page-tree-dump/pruned_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace probes::page_tree_dump {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::staticText;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A node as one line: role@depth, then "text", <url> and [children] where present.
std::string describe(const PrunedNode& node) {
  std::string out = node.role + "@" + std::to_string(node.depth);
  if (node.text) out += " \"" + *node.text + "\"";
  if (node.url) out += " <" + *node.url + ">";
  if (!node.children.empty()) {
    out += " [";
    for (std::size_t i = 0; i < node.children.size(); ++i) out += (i ? ", " : "") + describe(node.children[i]);
    out += "]";
  }
  return out;
}

// The tree of the element "w" in both modes.
struct Built {
  std::string normal, strict;
};
Built buildBoth(const std::string& element) {
  ScopedWorld world(worldWithElement(element));
  auto build = [&](bool strict) {
    auto root = PrunedTreeDumper(strict).buildPrunedTree(world.element("w"));
    return root ? describe(*root) : std::string("(none)");
  };
  return {build(/*strict=*/false), build(/*strict=*/true)};
}

std::string window(const std::string& children) {
  return R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [)" + children + "]}";
}
std::string group(const std::string& children) { return R"({"AXRole": "AXGroup", "AXChildren": [)" + children + "]}"; }

const std::string kSentence = "A real sentence.";  // 16 characters, no noise
const std::string kOther = "Another paragraph";

TEST(PrunedTreeTest, ContainersCollapseInNormalModeAndTurnFlatInStrictMode) {
  struct Case {
    const char* name;
    std::string element;
    std::string normal, strict;
  };
  const Case cases[] = {
      {"noise drops a sibling; the group gives way to its one child",
       window(group(staticText(kSentence) + "," + staticText("ok"))),
       "AXWindow@0 [AXStaticText@2 \"A real sentence.\"]",
       "AXWindow@0 [_FLAT_@1 [AXStaticText@2 \"A real sentence.\"]]"},
      {"two kept children keep the group", window(group(staticText(kSentence) + "," + staticText(kOther))),
       "AXWindow@0 [AXGroup@1 [AXStaticText@2 \"A real sentence.\", AXStaticText@2 \"Another paragraph\"]]",
       "AXWindow@0 [_FLAT_@1 [AXStaticText@2 \"A real sentence.\", AXStaticText@2 \"Another paragraph\"]]"},
      {"nested text-less groups", window(group(group(staticText(kSentence)))),
       "AXWindow@0 [AXStaticText@3 \"A real sentence.\"]",
       "AXWindow@0 [_FLAT_@1 [_FLAT_@2 [AXStaticText@3 \"A real sentence.\"]]]"},
      {"a container with text is kept as it is",
       window(R"({"AXRole": "AXGroup", "AXTitle": "Quarterly p", "AXChildren": []})"),
       "AXWindow@0 [AXGroup@1 \"Quarterly p\"]", "AXWindow@0 [AXGroup@1 \"Quarterly p\"]"},
      {"an unreadable role is a container", window(R"({"AXChildren": [)" + staticText(kSentence) + "]}"),
       "AXWindow@0 [AXStaticText@2 \"A real sentence.\"]",
       "AXWindow@0 [_FLAT_@1 [AXStaticText@2 \"A real sentence.\"]]"},
      {"an unreadable role keeping nothing vanishes", window(R"({"AXChildren": []}, )" + staticText(kSentence)),
       "AXWindow@0 [AXStaticText@1 \"A real sentence.\"]", "AXWindow@0 [AXStaticText@1 \"A real sentence.\"]"},
      {"the first element is kept with nothing below it", window(staticText("ok") + "," + group("")), "AXWindow@0",
       "AXWindow@0"},
      {"a text-less container as the first element keeping nothing",
       R"({"$id": "w", "AXRole": "AXGroup", "AXChildren": [)" + staticText("Close") + "]}", "(none)", "(none)"},
      {"a skipped first element", R"({"$id": "w", "AXRole": "AXToolbar"})", "(none)", "(none)"},
      {"promoted children stand where their containers stood",
       window(staticText("First paragraph") + "," + group(staticText(kSentence)) + "," + staticText("Last paragraph")),
       "AXWindow@0 [AXStaticText@1 \"First paragraph\", AXStaticText@2 \"A real sentence.\", AXStaticText@1 \"Last "
       "paragraph\"]",
       "AXWindow@0 [AXStaticText@1 \"First paragraph\", _FLAT_@1 [AXStaticText@2 \"A real sentence.\"], "
       "AXStaticText@1 \"Last paragraph\"]"},
  };
  for (const Case& c : cases) {
    const Built built = buildBoth(c.element);
    EXPECT_EQ(built.normal, c.normal) << c.name;
    EXPECT_EQ(built.strict, c.strict) << c.name;
  }
}

TEST(PrunedTreeTest, OneTextIsChosenThenFiltered) {
  struct Case {
    const char* name;
    std::string element;  // the one child of the window
    std::string normal, strict;
  };
  const std::string none = "AXWindow@0";
  const Case cases[] = {
      {"blank value, title used", R"({"AXRole": "AXStaticText", "AXValue": "   ", "AXTitle": "Hello"})",
       "AXWindow@0 [AXStaticText@1 \"Hello\"]", none},
      {"the value wins and is dropped as too short; the title does not step in",
       R"({"AXRole": "AXStaticText", "AXValue": "42", "AXTitle": "A longer title here"})", none, none},
      {"value wins over title",
       R"({"AXRole": "AXStaticText", "AXValue": "The value text", "AXTitle": "The title text"})",
       "AXWindow@0 [AXStaticText@1 \"The value text\"]", "AXWindow@0 [AXStaticText@1 \"The value text\"]"},
      {"texts are trimmed", R"({"AXRole": "AXHeading", "AXTitle": "\n  Release notes 2.0 \u2003"})",
       "AXWindow@0 [AXHeading@1 \"Release notes 2.0\"]", "AXWindow@0 [AXHeading@1 \"Release notes 2.0\"]"},
      {"an image's description", R"({"AXRole": "AXImage", "AXDescription": "Chart of sales"})",
       "AXWindow@0 [AXImage@1 \"Chart of sales\"]", none},
      {"a button's description is never its text", R"({"AXRole": "AXButton", "AXDescription": "Submit the order"})",
       none, none},
      {"two characters", staticText("ab"), none, none},
      {"nine characters pass only in normal mode", staticText("Nine char"), "AXWindow@0 [AXStaticText@1 \"Nine char\"]",
       none},
      {"noise", staticText("Close"), none, none},
      {"strict noise", staticText("Posted 5 min ago"), "AXWindow@0 [AXStaticText@1 \"Posted 5 min ago\"]", none},
      {"a number value is no text", R"({"AXRole": "AXStaticText", "AXValue": 12345, "AXTitle": "Score board"})",
       "AXWindow@0 [AXStaticText@1 \"Score board\"]", "AXWindow@0 [AXStaticText@1 \"Score board\"]"},
  };
  for (const Case& c : cases) {
    const Built built = buildBoth(window(c.element));
    EXPECT_EQ(built.normal, c.normal) << c.name;
    EXPECT_EQ(built.strict, c.strict) << c.name;
  }
}

TEST(PrunedTreeTest, EveryKeptNodeCarriesItsAddress) {
  const Built built = buildBoth(
      R"({"$id": "w", "AXRole": "AXWindow", "AXURL": {"$url": "https://example.test/"}, "AXChildren": [
        {"AXRole": "AXStaticText", "AXValue": "Plain paragraph", "AXURL": "https://example.test/p"},
        {"AXRole": "AXLink", "AXTitle": "Read the docs", "AXURL": {"$url": "https://docs.example.test/"}},
        {"AXRole": "AXGroup", "AXURL": "https://example.test/g", "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "First paragraph"}, {"AXRole": "AXStaticText", "AXValue": "Last paragraph"}]}]})");
  EXPECT_EQ(built.normal,
            "AXWindow@0 <https://example.test/> [AXStaticText@1 \"Plain paragraph\" <https://example.test/p>, "
            "AXLink@1 \"Read the docs\" <https://docs.example.test/>, AXGroup@1 <https://example.test/g> "
            "[AXStaticText@2 \"First paragraph\", AXStaticText@2 \"Last paragraph\"]]");
  // A flat group carries no address.
  EXPECT_THAT(built.strict, HasSubstr("_FLAT_@1 [AXStaticText@2"));
}

TEST(PrunedTreeTest, DepthLimitOfEachModeReadsNothingBeyond) {
  struct Case {
    bool strict;
    int depth;  // of the text, which lists one child below it
  };
  for (const Case c : {Case{false, 99}, Case{true, 49}}) {
    const std::string leaf = R"({"AXRole": "AXStaticText", "AXValue": "Deepest paragraph", "AXChildren": [
        {"$id": "below", "AXRole": "AXStaticText", "AXValue": "Never read paragraph"}]})";
    ScopedWorld world(worldWithElement(nested(c.depth, leaf, "top")));
    JournalCapture journal;
    const auto root = PrunedTreeDumper(c.strict).buildPrunedTree(world.element("top"));
    ASSERT_TRUE(root) << c.depth;
    const PrunedNode* text = &*root;  // below the flat groups of strict mode
    while (text->role == kFlatRole && !text->children.empty()) text = &text->children.front();
    EXPECT_EQ(describe(*text), "AXStaticText@" + std::to_string(c.depth) + " \"Deepest paragraph\"");
    EXPECT_THAT(attributesRead(journal.lines(), "below"), IsEmpty()) << c.depth;
  }
  // One level deeper the text itself is beyond the limit, and so is everything.
  ScopedWorld world(worldWithElement(nested(50, staticText(kSentence), "top")));
  EXPECT_FALSE(PrunedTreeDumper(true).buildPrunedTree(world.element("top")));
  EXPECT_TRUE(PrunedTreeDumper(/*strict=*/false).buildPrunedTree(world.element("top")));
}

TEST(PrunedTreeTest, ReadsEachElementInOrderAndNothingBelowASkippedRole) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [
      {"$id": "bar", "AXRole": "AXToolbar", "AXTitle": "Tools", "AXChildren": [{"$id": "field", "AXRole": "AXTextField"}]},
      {"$id": "button", "AXRole": "AXButton", "AXTitle": "Subscribe now"}]})"));
  JournalCapture journal;
  (void)PrunedTreeDumper(/*strict=*/true).buildPrunedTree(world.element("w"));
  const auto lines = journal.lines();
  EXPECT_THAT(attributesRead(lines, "w"),
              ElementsAre("AXRole", "AXRoleDescription", "AXTitle", "AXValue", "AXDescription", "AXURL", "AXChildren"));
  EXPECT_THAT(attributesRead(lines, "bar"), ElementsAre("AXRole", "AXRoleDescription"));
  EXPECT_THAT(attributesRead(lines, "button"), ElementsAre("AXRole", "AXRoleDescription"));  // strict skips buttons
  EXPECT_THAT(attributesRead(lines, "field"), IsEmpty());
}

TEST(PrunedTreeTest, AnElementListedTwiceOrInACycleIsVisitedOnce) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [
      {"$id": "p", "AXRole": "AXStaticText", "AXValue": "Shared paragraph", "AXChildren": [{"$ref": "w"}]},
      {"$ref": "p"}]})"));
  JournalCapture journal;
  const auto root = PrunedTreeDumper(/*strict=*/false).buildPrunedTree(world.element("w"));
  ASSERT_TRUE(root);
  EXPECT_EQ(describe(*root), "AXWindow@0 [AXStaticText@1 \"Shared paragraph\"]");
  const auto lines = journal.lines();
  EXPECT_THAT(attributesRead(lines, "w"),
              ElementsAre("AXRole", "AXRoleDescription", "AXTitle", "AXValue", "AXDescription", "AXURL", "AXChildren"));
  EXPECT_EQ(attributesRead(lines, "p").size(), 7u);
}

TEST(PrunedTreeTest, MeaningfulMeansTextHereOrBelow) {
  PrunedNode leaf{.role = "AXStaticText", .text = "Some text"};
  PrunedNode empty{.role = "AXGroup"};
  PrunedNode holder{.role = "_FLAT_", .children = {empty, leaf}};
  EXPECT_TRUE(leaf.isMeaningful());
  EXPECT_FALSE(empty.isMeaningful());
  EXPECT_TRUE(holder.isMeaningful());
  EXPECT_FALSE((PrunedNode{.role = "AXGroup", .text = "", .children = {empty}}).isMeaningful());
}

}  // namespace
}  // namespace probes::page_tree_dump
