#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "probes/page-tree-dump/pruned_tree.h"

namespace probes::page_tree_dump {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

PrunedNode node(std::string role, std::optional<std::string> text = std::nullopt, std::vector<PrunedNode> children = {},
                std::optional<std::string> url = std::nullopt,
                std::optional<std::string> roleDescription = std::nullopt) {
  return PrunedNode{std::move(role),    std::move(roleDescription), std::move(text), std::move(url), 0,
                    std::move(children)};
}
PrunedNode flat(std::vector<PrunedNode> children) {
  return node(std::string(kFlatRole), std::nullopt, std::move(children));
}

std::vector<std::string> outline(const PrunedNode& root, bool strict) {
  PrunedTreeDumper dumper(strict);
  dumper.formatPrunedTree(root);
  return dumper.output();
}
std::vector<std::string> flattened(const PrunedNode& root, bool strict) {
  PrunedTreeDumper dumper(strict);
  dumper.formatFlattened(root);
  return dumper.output();
}
std::vector<std::string> contentOnly(const PrunedNode& root) {
  PrunedTreeDumper dumper(/*strict=*/true);
  dumper.formatContentOnly(root);
  return dumper.output();
}

// A page with every role the renderings tell apart, a repeated text and a flat group.
PrunedNode page() {
  return node(
      "AXWindow", std::nullopt,
      {node(
          "AXWebArea", std::nullopt,
          {node("AXHeading", "Release notes", {}, std::nullopt, "heading"),
           node("AXLink", "Read the docs", {}, "https://docs.example.test/", "link"), node("AXLink", "Plain link text"),
           flat({node("AXButton", "Download now"), node("AXImage", "Sales chart")}),
           node("AXTextField", "Search query"), node("AXListItem", "First item", {node("AXStaticText", "Item detail")}),
           node("AXCell", "Cell value"),
           node("AXStaticText", "Release notes", {node("AXStaticText", "Under the repeat")}),
           node("AXStaticText", "Download now")},
          "https://example.test/", "HTML content")},
      std::nullopt, "standard window");
}

TEST(FormattersTest, OutlineMarksRepeatsOutsideStrictModeAndDropsThemInIt) {
  EXPECT_THAT(outline(page(), false),
              ElementsAre("[AXWindow] (standard window)", "  [AXWebArea] (HTML content) \u2192 https://example.test/",
                          "    [AXHeading] (heading): \"Release notes\"",
                          "    [AXLink] (link): \"Read the docs\" \u2192 https://docs.example.test/",
                          "    [AXLink]: \"Plain link text\"", "    [AXButton]: \"Download now\"",
                          "    [AXImage]: \"Sales chart\"", "    [AXTextField]: \"Search query\"",
                          "    [AXListItem]: \"First item\"", "      [AXStaticText]: \"Item detail\"",
                          "    [AXCell]: \"Cell value\"", "    [AXStaticText] [DUP]: \"Release notes\"",
                          "      [AXStaticText]: \"Under the repeat\"", "    [AXStaticText] [DUP]: \"Download now\""));
  // Strict: the repeated node gives no line; its children keep the indentation they had.
  EXPECT_THAT(outline(page(), true),
              ElementsAre("[AXWindow] (standard window)", "  [AXWebArea] (HTML content) \u2192 https://example.test/",
                          "    [AXHeading] (heading): \"Release notes\"",
                          "    [AXLink] (link): \"Read the docs\" \u2192 https://docs.example.test/",
                          "    [AXLink]: \"Plain link text\"", "    [AXButton]: \"Download now\"",
                          "    [AXImage]: \"Sales chart\"", "    [AXTextField]: \"Search query\"",
                          "    [AXListItem]: \"First item\"", "      [AXStaticText]: \"Item detail\"",
                          "    [AXCell]: \"Cell value\"", "      [AXStaticText]: \"Under the repeat\""));
}

TEST(FormattersTest, OutlineLineParts) {
  struct Case {
    const char* name;
    PrunedNode root;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"description equal to the role is not shown",
       node("AXGroup", std::nullopt, {}, std::nullopt, "AXGroup"),
       {"[AXGroup]"}},
      {"an empty address leaves the arrow and a space",
       node("AXLink", "Docs home", {}, ""),
       {"[AXLink]: \"Docs home\" \u2192 "}},
      {"a flat root writes its children at depth 0",
       flat({node("AXStaticText", "One", {node("AXStaticText", "Two")}), node("AXStaticText", "Three")}),
       {"[AXStaticText]: \"One\"", "  [AXStaticText]: \"Two\"", "[AXStaticText]: \"Three\""}},
      {"text is folded", node("AXStaticText", "a\r\nb\tc    d"), {"[AXStaticText]: \"a b c  d\""}},
      {"texts equal under canonical equivalence are repeats",
       node("AXGroup", std::nullopt, {node("AXStaticText", "Caf\u00E9"), node("AXStaticText", "Cafe\u0301")}),
       {"[AXGroup]", "  [AXStaticText]: \"Caf\u00E9\"", "  [AXStaticText] [DUP]: \"Cafe\u0301\""}},
      {"case matters for repeats",
       node("AXGroup", std::nullopt, {node("AXStaticText", "Hello"), node("AXStaticText", "hello")}),
       {"[AXGroup]", "  [AXStaticText]: \"Hello\"", "  [AXStaticText]: \"hello\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(c.root, false), c.lines) << c.name;
}

TEST(FormattersTest, EscapeStringCutsByModeThenFolds) {
  const std::string long150(150, 'x');
  struct Case {
    bool strict;
    std::string text, expected;
  };
  const Case cases[] = {
      {true, long150, std::string(100, 'x') + "..."},
      {false, long150, long150},
      {true, std::string(100, 'y'), std::string(100, 'y')},
      {false, std::string(201, 'z'), std::string(200, 'z') + "..."},
      // The limit counts characters: 101 accented letters of two code points each.
      {true,
       [] {
         std::string s;
         for (int i = 0; i < 101; ++i) s += "e\u0301";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "e\u0301";
         return s + "...";
       }()},
      {false, "line\r\nbreak", "line break"},
      {false, "tab\there", "tab here"},
      {false, "four    spaces", "four  spaces"},
      {false, "three   spaces", "three  spaces"},
      // Cut first: the folding can make the result shorter than the limit.
      {true, std::string(98, 'a') + "\n\n\n\n", std::string(98, 'a') + " ..."},
  };
  for (const Case& c : cases) EXPECT_EQ(PrunedTreeDumper(c.strict).escapeString(c.text), c.expected) << c.text;
}

TEST(FormattersTest, FlattenedLinesByRole) {
  EXPECT_THAT(flattened(page(), false),
              ElementsAre("# Release notes", "[Read the docs](https://docs.example.test/)", "[Plain link text](link)",
                          "[Button: Download now]", "[Image: Sales chart]", "[Input: Search query]",
                          "\u2022 First item", "Item detail", "Cell value", "Under the repeat"));
  // Strict: a button's and an image's texts give no line but count as written.
  EXPECT_THAT(
      flattened(page(), true),
      ElementsAre("# Release notes", "[Read the docs](https://docs.example.test/)", "[Plain link text](link)",
                  "[Input: Search query]", "\u2022 First item", "Item detail", "Cell value", "Under the repeat"));
}

TEST(FormattersTest, ContentOnlyWritesTheTextsOfContentRoles) {
  EXPECT_THAT(contentOnly(page()), ElementsAre("Release notes", "Read the docs", "Plain link text", "First item",
                                               "Item detail", "Cell value", "Under the repeat", "Download now"));
  // Line feeds and tabs stay inside the text; the document's escaping carries them.
  EXPECT_THAT(contentOnly(node("AXStaticText", "two\nlines\tand a tab")), ElementsAre("two\nlines\tand a tab"));
  EXPECT_THAT(contentOnly(node("AXButton", "Only a button")), IsEmpty());
}

}  // namespace
}  // namespace probes::page_tree_dump
