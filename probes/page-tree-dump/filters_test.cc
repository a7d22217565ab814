#include "probes/page-tree-dump/filters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace probes::page_tree_dump {
namespace {

TEST(FiltersTest, NoiseByModeAfterTrimmingAndLowerCasing) {
  struct Case {
    std::string text;
    bool normal, strict;
  };
  const Case cases[] = {
      // Whole text, first word group, last word group; trimmed and lower-cased first.
      {"Close", true, true},
      {"  MENU  ", true, true},
      {"\tLoading\n", true, true},
      {"Close all tabs", true, true},
      {"Show details", true, true},
      {"No results found", true, true},
      {"Let's go", true, true},
      {"dialog close", true, true},
      {"Closed", false, false},
      {"Google", false, false},
      {"Showcase", false, false},
      {"enclose", false, false},
      {"please close it", false, false},  // only the first or last word group
      {"close  all", true, true},         // a pattern and one space start the text
      {"\u00D7", true, true},
      {"\u00D7 Close", true, true},
      {"Loading...", false, false},  // no space before "..."
      {"Sign In", true, true},
      {"SIGN IN to continue", true, true},
      {"Posted 5 min ago", false, true},
      {"Add to cart", false, true},
      {"See more replies", false, true},
      {"12:45", false, true},
      {"3h ago", false, true},
      {"10 minutes", false, true},
      {"5 days left", false, true},
      {"3 monthly reports", false, true},
      {"2 HOURS", false, true},                    // the time patterns ignore case
      {"\u0661\u0662:\u0663\u0664", false, true},  // Arabic-Indic digits are digits
      {"2024 Annual Report", false, false},
      {"3hours", false, true},
      {"3h", false, false},  // the unit letter needs a following space
      {"", false, false},
      // Canonical equivalence: the decomposed "é" is not the letter e.
      {"go\u0301", false, false},
      {"caf\u00E9 close", true, true},
      {"close \u0301x", false, false},  // the mark joins the space: "close" is not a word group
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isNoise(c.text, false), c.normal) << "normal: " << c.text;
    EXPECT_EQ(isNoise(c.text, true), c.strict) << "strict: " << c.text;
  }
}

// The noise test looks patterns up by the text's spaces and searches the time patterns only in
// a text that starts with a digit; it must answer as trying every pattern in turn does.
bool noiseByEveryPattern(std::string_view text, bool strict) {
  const std::string t = text::canonicalKey(text::lowercased(text::trimWhitespaceAndNewlines(text)));
  auto matches = [&](std::string_view p) {
    const std::string withSpaceAfter = std::string(p) + ' ', withSpaceBefore = ' ' + std::string(p);
    return t == p ||
           (t.size() > p.size() && t.starts_with(withSpaceAfter) && text::hasPrefixCanonical(t, withSpaceAfter)) ||
           (t.size() > p.size() && t.ends_with(withSpaceBefore) && text::hasSuffixCanonical(t, withSpaceBefore));
  };
  for (std::string_view p : kUiNoisePatterns)
    if (matches(p)) return true;
  if (!strict) return false;
  for (std::string_view p : kStrictNoisePatterns)
    if (matches(p)) return true;
  for (std::string_view p : kTimePatterns)
    if (text::Regex::get(p, text::kRegexCaseInsensitive)->matchesAnywhere(t)) return true;
  return false;
}

TEST(FiltersTest, NoiseAgreesWithTryingEveryPattern) {
  std::vector<std::string> texts = {
      "",
      " ",
      "  close  ",
      "close\u0301 x",
      "x close\u0301",
      "\u0301close x",
      "x \u0301close",
      "CLOSE x",
      "x \u212Aey",
      "\u00D7\u0301 x",
      "x \u2715",
      "please wait a moment",
      "a please wait",
      "notification center",
      "my notification",
      "notifications x",
      "sign in\u00A0now",
      "x  ok",
      "12:30 pm",
      "\u0661\u0662:\u0663\u0664",
      "\uFF11\uFF12:\uFF13\uFF14",
      "\u0663h ago",
      "3 \u0127ours",
      "\u00B2:30",
      "\u2460:30",
      "x 12:30",
      "3hours ago",
      "5 m\u0131n",
      "42",
      "a\xFF close",
  };
  // Every pattern alone, as the first and the last word group, inside a word, and with a mark.
  for (const auto* patterns : {&kUiNoisePatterns[0], &kStrictNoisePatterns[0]}) {
    const std::size_t count = patterns == &kUiNoisePatterns[0] ? kUiNoisePatterns.size() : kStrictNoisePatterns.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string p(patterns[i]);
      for (const std::string& t : {p, p + " x", "x " + p, p + "x", "x" + p, p + "  x", "x  " + p, p + "\u0301 x",
                                   "x " + p + "\u0301", text::uppercased(p) + " X"})
        texts.push_back(t);
    }
  }
  for (const std::string& t : texts) {
    EXPECT_EQ(isNoise(t, false), noiseByEveryPattern(t, false)) << "normal: " << t;
    EXPECT_EQ(isNoise(t, true), noiseByEveryPattern(t, true)) << "strict: " << t;
  }
  // The digit test before the time patterns holds only while each of them starts so.
  for (std::string_view p : kTimePatterns) EXPECT_TRUE(p.starts_with("^\\d")) << p;
}

TEST(FiltersTest, SkippedRolesAreExactNames) {
  struct Case {
    const char* role;
    bool normal, strict;
  };
  const Case cases[] = {
      {"AXToolbar", true, true},    {"AXScrollBar", true, true}, {"AXRulerMarker", true, true},
      {"AXButton", false, true},    {"AXImage", false, true},    {"AXComboBox", false, true},
      {"axtoolbar", false, false},  {"axbutton", false, false},  {"AXStaticText", false, false},
      {"AXToolbar ", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shouldSkipRole(c.role, false), c.normal) << c.role;
    EXPECT_EQ(shouldSkipRole(c.role, true), c.strict) << c.role;
  }
}

TEST(FiltersTest, LengthCountsUserPerceivedCharacters) {
  struct Case {
    std::string text;
    bool normal, strict;
  };
  const Case cases[] = {
      {"abc", true, false},
      {"ab", false, false},
      {"123456789", true, false},
      {"1234567890", true, true},
      {"\U0001F1EE\U0001F1F3\U0001F1EE\U0001F1F3", false, false},  // two flags, four code points
      {"e\u0301e\u0301e\u0301", true, false},                      // three letters with marks
      {"cafe\u0301 au l", true, false},                            // nine characters, ten code points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meetsLengthRequirement(c.text, false), c.normal) << c.text;
    EXPECT_EQ(meetsLengthRequirement(c.text, true), c.strict) << c.text;
  }
  // The limits come from the rules.
  EXPECT_TRUE(meetsLengthRequirement("ab", false, PruneRules{.minTextLength = 2}));
  EXPECT_FALSE(meetsLengthRequirement("abcde", true, PruneRules{.strictMinTextLength = 6}));
}

}  // namespace
}  // namespace probes::page_tree_dump
