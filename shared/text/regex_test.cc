#include "shared/text/regex.h"

#include <gtest/gtest.h>

#include "shared/text/reference_testing.h"

namespace text {
namespace {

using reference::Span;
using reference::spans;

TEST(Regex, CompilesOncePerPatternAndOptions) {
  const Regex* a = Regex::get("a+b");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Regex::get("a+b"), a);
  EXPECT_EQ(Regex::get("a+b", kRegexNone), a);
  const Regex* ci = Regex::get("a+b", kRegexCaseInsensitive);
  ASSERT_NE(ci, nullptr);
  EXPECT_NE(ci, a);
  EXPECT_EQ(Regex::get("a+b", kRegexCaseInsensitive), ci);
}

TEST(Regex, BadPatternsYieldNull) {
  for (const char* pattern : {"(", "a)", "[z-a]", "*a", "a{2,1}", "\\", "(?<name)"}) {
    EXPECT_EQ(Regex::get(pattern), nullptr) << pattern;
    EXPECT_EQ(Regex::get(pattern), nullptr) << pattern << " (cached)";
  }
}

TEST(Regex, FirstMatchGroupsAndByteOffsets) {
  using G = std::optional<Span>;
  struct Case {
    const char* pattern;
    unsigned options;
    std::string s;
    std::optional<std::vector<G>> groups;  // nullopt: no match
  } cases[] = {
      {"b(c)", kRegexNone, "abcd", std::vector<G>{Span{1, 3, "bc"}, Span{2, 3, "c"}}},
      // Offsets count bytes: "é" is two, the flag eight.
      {"x", kRegexNone, "\u00E9x", std::vector<G>{Span{2, 3, "x"}}},
      {"(.)!", kRegexNone, "\U0001F1EE\U0001F1F3!",
       std::vector<G>{Span{4, 9, "\U0001F1F3!"}, Span{4, 8, "\U0001F1F3"}}},
      {"\u00E9+", kRegexNone, "caf\u00E9\u00E9s", std::vector<G>{Span{3, 7, "\u00E9\u00E9"}}},
      // A group that did not take part is absent, not empty.
      {"(a)|(b)", kRegexNone, "b", std::vector<G>{Span{0, 1, "b"}, std::nullopt, Span{0, 1, "b"}}},
      {"x(y)?z", kRegexNone, "xz", std::vector<G>{Span{0, 2, "xz"}, std::nullopt}},
      {"x(y*)z", kRegexNone, "xz", std::vector<G>{Span{0, 2, "xz"}, Span{1, 1, ""}}},
      {"", kRegexNone, "abc", std::vector<G>{Span{0, 0, ""}}},
      {"q", kRegexNone, "abc", std::nullopt},
      {"a", kRegexNone, "", std::nullopt},
      {"HELLO", kRegexNone, "say hello", std::nullopt},
      {"HELLO", kRegexCaseInsensitive, "say hello", std::vector<G>{Span{4, 9, "hello"}}},
      {"a.b", kRegexNone, "a\nb", std::nullopt},
      {"a.b", kRegexDotMatchesLineSeparators, "a\nb", std::vector<G>{Span{0, 3, "a\nb"}}},
      {"^b$", kRegexNone, "a\nb\nc", std::nullopt},
      {"^b$", kRegexAnchorsMatchLines, "a\nb\nc", std::vector<G>{Span{2, 3, "b"}}},
      {"a b # comment", kRegexNone, "ab", std::nullopt},
      {"a b # comment", kRegexAllowCommentsAndWhitespace, "ab", std::vector<G>{Span{0, 2, "ab"}}},
      {"\\d+", kRegexNone, "abc \u0663\u0664", std::vector<G>{Span{4, 8, "\u0663\u0664"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.s);
    const Regex* re = Regex::get(c.pattern, c.options);
    ASSERT_NE(re, nullptr);
    const auto m = re->firstMatch(c.s);
    EXPECT_EQ(re->matchesAnywhere(c.s), c.groups.has_value());
    ASSERT_EQ(m.has_value(), c.groups.has_value());
    if (m) {
      EXPECT_EQ(spans(*m), *c.groups);
    }
  }
}

TEST(Regex, AgreesWithTheMatcherReadingUtf8) {
  const struct {
    const char* pattern;
    unsigned options;
  } patterns[] = {
      {"(\\d{1,2}):(\\d{2})\\s?(AM|PM)?", kRegexNone},
      {"(\\w+)\\s+(\\w+)", kRegexNone},
      {"ss", kRegexCaseInsensitive},  // "ß" folds to two letters
      {"\u00DF", kRegexCaseInsensitive},
      {"k", kRegexCaseInsensitive},     // the Kelvin sign folds to "k"
      {"s(t)", kRegexCaseInsensitive},  // the long s folds to "s"
      {"ffi", kRegexCaseInsensitive},   // one ligature, three letters
      {"caf\u00E9", kRegexCaseInsensitive},
      {"e\u0301", kRegexNone},
      {"\\X", kRegexNone},  // grapheme clusters
      {"\\b\\w", kRegexNone},
      {"(.)\\1", kRegexNone},
      {".", kRegexNone},
      {"\\p{Mn}+", kRegexNone},
      {"(?<=\u00E9)x", kRegexNone},
      {"\uFFFD", kRegexNone},
      {"^\\S+$", kRegexAnchorsMatchLines},
      {"x*", kRegexNone},
      {"", kRegexNone},
      {"[^a-z ]+", kRegexNone},
      {", Read$", kRegexCaseInsensitive},
  };
  const std::string texts[] = {
      "",
      "plain ascii 10:30 AM, read",
      "caf\u00E9 10:30 PM caf\u00E9",  // composed
      "cafe\u0301 x\u00E9x",           // decomposed, then a lookbehind
      "STRASSE stra\u00DFe Stra\u1E9Ee",
      "\u212A Kelvin kk \u017Ft \u017FT",
      "o\uFB03ce office",
      "\U0001F44D\U0001F3FD ok \U0001F1EE\U0001F1F3 10:05",  // surrogate pairs in UTF-16
      "\u0130stanbul \u03A3\u0391\u03A3 \u0663:\u0664\u0665",
      "line\r\nnext\nlast",
      "\u00E9\u00E9\u00E9 aa bb",
      "\xC3( a\xFF"
      "b \xE2\x82 \xF0\x9F\x98 \xC0\xAF \xED\xA0\x80 12:00",  // ill-formed
      "\xE2\x80\xA2 ok, READ",
  };
  for (const auto& p : patterns) {
    const Regex* re = Regex::get(p.pattern, p.options);
    ASSERT_NE(re, nullptr) << p.pattern;
    const reference::Matcher reference(p.pattern, p.options);
    for (const std::string& s : texts) {
      SCOPED_TRACE(std::string(p.pattern) + " on " + s);
      const auto expected = reference.allMatches(s);
      std::vector<reference::Groups> got;
      for (const RegexMatch& m : re->allMatches(s)) got.push_back(spans(m));
      EXPECT_EQ(got, expected);
      const auto first = re->firstMatch(s);
      ASSERT_EQ(first.has_value(), !expected.empty());
      if (first) {
        EXPECT_EQ(spans(*first), expected.front());
      }
      EXPECT_EQ(re->matchesAnywhere(s), !expected.empty());
      EXPECT_EQ(re->replaceAll(s, "<>"), reference.replaceAll(s, "<>"));
      EXPECT_EQ(re->replaceAll(s, "[$0]"), reference.replaceAll(s, "[$0]"));
      EXPECT_EQ(re->replaceAll(s, "\xA3"), reference.replaceAll(s, "\xA3"));  // an ill-formed replacement
    }
  }
}

TEST(Regex, EachTextIsSearchedAsItselfAfterAnother) {
  // Texts of one length, one after another, and one text again: positions come from the text
  // being searched, not from the one before.
  const Regex* digit = Regex::get("\\d");
  struct Case {
    std::string s;
    std::size_t at;
  } cases[] = {{"\u00E91x", 2},
               {"1\u00E9x", 0},
               {"x\u00E91", 3},
               {"x\u00E91", 3},
               {"ab1d", 2},
               {"a\xFF"
                "1",
                2}};
  for (const auto& c : cases) {
    const auto m = digit->firstMatch(c.s);
    ASSERT_TRUE(m) << c.s;
    EXPECT_EQ(m->whole().begin, c.at) << c.s;
  }
}

TEST(Regex, GroupAccessor) {
  const auto m = Regex::get("(a)|(b)")->firstMatch("b");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->whole().text, "b");
  EXPECT_EQ(m->group(0), "b");
  EXPECT_EQ(m->group(1), std::nullopt);
  EXPECT_EQ(m->group(2), "b");
  EXPECT_EQ(m->group(3), std::nullopt);  // no such group
}

TEST(Regex, AllMatchesLeftToRightWithoutOverlap) {
  struct Case {
    const char* pattern;
    std::string s;
    std::vector<Span> wholes;
  } cases[] = {
      {"a+", "aa b aaa", {{0, 2, "aa"}, {5, 8, "aaa"}}},
      {"aa", "aaaaa", {{0, 2, "aa"}, {2, 4, "aa"}}},
      {"\\w+", "\u00E9t\u00E9 caf\u00E9", {{0, 5, "\u00E9t\u00E9"}, {6, 11, "caf\u00E9"}}},
      // Empty matches advance one character at a time, multibyte ones whole.
      {"x*", "\u00E9x", {{0, 0, ""}, {2, 3, "x"}, {3, 3, ""}}},
      {"", "ab", {{0, 0, ""}, {1, 1, ""}, {2, 2, ""}}},
      {"z", "abc", {}},
      {"a", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.s);
    std::vector<Span> got;
    for (const auto& m : Regex::get(c.pattern)->allMatches(c.s)) {
      got.push_back(Span{m.whole().begin, m.whole().end, m.whole().text});
    }
    EXPECT_EQ(got, c.wholes);
  }
}

TEST(Regex, AllMatchesKeepGroupsPerMatch) {
  const auto ms = Regex::get("(\\d)(x)?")->allMatches("1x2");
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ(ms[0].group(1), "1");
  EXPECT_EQ(ms[0].group(2), "x");
  EXPECT_EQ(ms[1].group(1), "2");
  EXPECT_EQ(ms[1].group(2), std::nullopt);
}

TEST(Regex, ReplaceAllUsesTemplateSyntax) {
  struct Case {
    const char* pattern;
    unsigned options;
    std::string s, replacement, out;
  } cases[] = {
      {"(\\w+)@(\\w+)", kRegexNone, "me@host you@there", "$2:$1", "host:me there:you"},
      {"o", kRegexNone, "foo", "0", "f00"},
      {"(a)", kRegexNone, "cat", "[$1$1]", "c[aa]t"},
      {"a", kRegexNone, "a", "\\$1", "$1"},  // a backslash escapes the dollar
      {"a", kRegexNone, "a", "\\\\", "\\"},
      {"x", kRegexNone, "abc", "y", "abc"},
      {"B", kRegexCaseInsensitive, "abcb", "_", "a_c_"},
      {"\u00E9", kRegexNone, "\u00E9t\u00E9", "e", "ete"},
      {"(x)?y", kRegexNone, "y", "<$1>", "<>"},  // a group that did not take part is empty
      {"", kRegexNone, "ab", "-", "-a-b-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.s);
    EXPECT_EQ(Regex::get(c.pattern, c.options)->replaceAll(c.s, c.replacement), c.out);
  }
}

TEST(Regex, MalformedTemplateLeavesTextUnchanged) { EXPECT_EQ(Regex::get("a")->replaceAll("cat", "$5"), "cat"); }

TEST(Regex, MatchingDoesNotKeepTheInput) {
  const Regex* re = Regex::get("(b+)");
  std::optional<RegexMatch> m;
  {
    std::string temporary = "abbbc";
    m = re->firstMatch(temporary);
  }
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(1), "bbb");
  EXPECT_EQ(re->firstMatch("xbx")->group(1), "b");  // the matcher does not carry state over
}

}  // namespace
}  // namespace text
