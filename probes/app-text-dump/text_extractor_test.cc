#include "probes/app-text-dump/text_extractor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "shared/text/text.h"

namespace probes::app_text_dump {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> textsOf(const std::string& element) {
  ScopedWorld world(worldWithElement(element));
  TextExtractor extractor;
  extractor.extractAllText(world.element("w"));
  return extractor.texts();
}

TEST(TextExtractorTest, CleanText) {
  struct Case {
    std::string text, cleaned;
  };
  const Case cases[] = {
      {"two\nwords", "two words"},
      {"two\r\nwords", "two words"},
      {"tab\tand  pair", "tab and pair"},
      {"three   spaces", "three  spaces"},  // the pair replacement runs once
      {"four    spaces", "four  spaces"},
      {"five     spaces", "five   spaces"},
      {" \u00A0 padded\u2003", "padded"},
      {"   ", ""},
      {"ends in a break\u2028", "ends in a break\u2028"},  // line breaks are not blanks
  };
  for (const Case& c : cases) EXPECT_EQ(TextExtractor::cleanText(c.text), c.cleaned) << c.text;
}

// The cleaning runs in two passes; it must give what its four replacements one after the other
// give, on every short mix of blanks, line breaks, tabs and letters.
TEST(TextExtractorTest, CleanTextAgreesWithItsReplacementsInTurn) {
  auto inTurn = [](std::string_view text) {
    std::string out = text::replaceAll(text, "\n", " ");
    out = text::replaceAll(out, "\r", "");
    out = text::replaceAll(out, "\t", " ");
    out = text::replaceAll(out, "  ", " ");
    return text::trimBlanks(out);
  };
  const std::string pieces[] = {" ", "\n", "\r", "\t", "a", "\u00E9"};
  // Every sequence of up to five pieces, each sequence numbered in base six.
  for (std::size_t length = 0, count = 1; length <= 5; ++length, count *= std::size(pieces)) {
    for (std::size_t number = 0; number < count; ++number) {
      std::string t;
      for (std::size_t digits = number, i = 0; i < length; ++i, digits /= std::size(pieces))
        t += pieces[digits % std::size(pieces)];
      EXPECT_EQ(TextExtractor::cleanText(t), inTurn(t)) << t;
    }
  }
}

TEST(TextExtractorTest, CollectsEveryTextAttributeOnceInWalkOrder) {
  EXPECT_THAT(textsOf(R"({"$id": "w", "AXTitle": "Inbox", "AXRoleDescription": "standard window", "AXChildren": [
      {"AXValue": " Draft reply ", "AXTitle": "Message body", "AXDescription": "Inbox", "AXLabel": "Editor",
       "AXHelp": "Type your reply", "AXPlaceholderValue": "Write something\u2026", "AXRoleDescription": "text area"},
      {"AXRoleDescription": "scroll area", "AXChildren": [{"AXValue": "Draft\nreply"}, {"AXValue": "Draft reply"}]},
      {"AXValue": 42, "AXTitle": true, "AXDescription": "Counter"},
      {"AXValue": "  \n ", "AXTitle": "\t"}]})"),
              ElementsAre("Inbox", "standard window", "Draft reply", "Message body", "Editor", "Type your reply",
                          "Write something\u2026", "scroll area", "Counter"));
}

TEST(TextExtractorTest, RoleDescriptionNeedsMoreThanTenCharacters) {
  struct Case {
    std::string roleDescription;
    bool kept;
  };
  const Case cases[] = {
      {"text field", false},        // 10
      {"scroll area", true},        // 11
      {"  button  ", false},        // trimmed first
      {"cafe\u0301 tables", true},  // 11 characters, 12 code points
      {"cafe\u0301 table", false},  // 10 characters, 11 code points
  };
  for (const Case& c : cases) {
    const auto texts =
        textsOf(R"({"$id": "w", "AXRoleDescription": )" + platform::testing::jsonString(c.roleDescription) + "}");
    EXPECT_EQ(texts.size(), c.kept ? 1u : 0u) << c.roleDescription;
  }
  // A short role description still arrives through another attribute.
  EXPECT_THAT(textsOf(R"({"$id": "w", "AXRoleDescription": "button", "AXTitle": "button"})"), ElementsAre("button"));
}

TEST(TextExtractorTest, CanonicallyEquivalentTextsAreOneEntryTheFirstStays) {
  EXPECT_THAT(textsOf(R"({"$id": "w", "AXTitle": "Caf\u00E9 menu", "AXChildren": [
      {"AXValue": "Cafe\u0301 menu"}, {"AXValue": "cafe\u0301 menu"}]})"),
              ElementsAre("Caf\u00E9 menu", "cafe\u0301 menu"));
}

TEST(TextExtractorTest, EveryElementCostsEightReadsInOrder) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXValue": "Text", "AXChildren": [{"$id": "leaf"}]})"));
  JournalCapture journal;
  TextExtractor extractor;
  extractor.extractAllText(world.element("w"));
  const auto lines = journal.lines();
  const auto order = ElementsAre("AXValue", "AXTitle", "AXDescription", "AXLabel", "AXHelp", "AXPlaceholderValue",
                                 "AXRoleDescription", "AXChildren");
  EXPECT_THAT(attributesRead(lines, "w"), order);
  EXPECT_THAT(attributesRead(lines, "leaf"), order);  // no children: the branch ends
}

TEST(TextExtractorTest, DepthLimitReadsNothingAtDepth100) {
  const std::string leaf = R"({"AXValue": "Deepest", "AXChildren": [{"$id": "below", "AXValue": "Too deep"}]})";
  ScopedWorld world(worldWithElement(nested(99, leaf, "w")));
  JournalCapture journal;
  TextExtractor extractor;
  extractor.extractAllText(world.element("w"));
  EXPECT_THAT(extractor.texts(), ElementsAre("Deepest"));
  EXPECT_THAT(attributesRead(journal.lines(), "below"), IsEmpty());
  // The limit comes from the rules.
  TextExtractor shallow(TextWalkRules{.maxDepth = 99});
  shallow.extractAllText(world.element("w"));
  EXPECT_THAT(shallow.texts(), IsEmpty());
}

TEST(TextExtractorTest, ACycleIsWalkedOnce) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXTitle": "Window", "AXChildren": [
      {"$id": "g", "AXValue": "Shared", "AXChildren": [{"$ref": "w"}, {"$ref": "g"}]}, {"$ref": "g"}]})"));
  JournalCapture journal;
  TextExtractor extractor;
  extractor.extractAllText(world.element("w"));
  EXPECT_THAT(extractor.texts(), ElementsAre("Window", "Shared"));
  EXPECT_EQ(attributesRead(journal.lines(), "g").size(), 8u);
}

}  // namespace
}  // namespace probes::app_text_dump
