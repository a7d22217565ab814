#include "shared/text/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shared/text/reference_testing.h"
#include "shared/text/regex.h"

namespace text {
namespace {

// Named code points, so the quirky cases read plainly.
constexpr const char* kEAcute = "\u00E9";                   // é, one code point
constexpr const char* kEPlusAcute = "e\u0301";              // é, e + combining acute
constexpr const char* kIndiaFlag = "\U0001F1EE\U0001F1F3";  // two regional indicators
constexpr const char* kThumbMedium = "\U0001F44D\U0001F3FD";
constexpr const char* kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
constexpr const char* kNbsp = "\u00A0";
constexpr const char* kEmSpace = "\u2003";
constexpr const char* kLineSeparator = "\u2028";
constexpr const char* kNextLine = "\u0085";

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out.append(p);
  return out;
}

TEST(CaseMapping, UsesFullMappingInTheRootLocale) {
  struct Case {
    std::string in, lower, upper;
  } cases[] = {
      {"--HELP", "--help", "--HELP"},
      {"Hello World", "hello world", "HELLO WORLD"},
      // Dotted capital I keeps its dot as a combining mark outside Turkish.
      {"\u0130", "i\u0307", "\u0130"},
      // A plain I never becomes a dotless ı, whatever the process locale.
      {"I", "i", "I"},
      {"\u212A", "k", "\u212A"},  // Kelvin sign
      {"stra\u00DFe", "stra\u00DFe", "STRASSE"},
      {"\u00C9COLE", "\u00E9cole", "\u00C9COLE"},
      {"\u03A3\u039F\u03A3", "\u03C3\u03BF\u03C2", "\u03A3\u039F\u03A3"},  // final sigma
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lowercased(c.in), c.lower) << c.in;
    EXPECT_EQ(uppercased(c.in), c.upper) << c.in;
  }
}

TEST(Trimming, BlanksAndWhitespaceDifferOnLineBreaks) {
  struct Case {
    std::string in, blanks, whitespace;
  } cases[] = {
      {"  a b  ", "a b", "a b"},
      {"\ta\t", "a", "a"},
      {cat({kNbsp, "a", kEmSpace}), "a", "a"},
      {"\na\n", "\na\n", "a"},
      {"\r\n a \r\n", "\r\n a \r\n", "a"},
      {cat({kLineSeparator, "a", kNextLine}), cat({kLineSeparator, "a", kNextLine}), "a"},
      {cat({" ", kLineSeparator, " a "}), cat({kLineSeparator, " a"}), "a"},
      {"\u2029a\v\f", "\u2029a\v\f", "a"},  // paragraph separator, VT, FF
      {" \u200Ba", "\u200Ba", "\u200Ba"},   // zero-width space is not a space separator
      {" \t ", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimBlanks(c.in), c.blanks) << c.in;
    EXPECT_EQ(trimWhitespaceAndNewlines(c.in), c.whitespace) << c.in;
  }
}

TEST(Trimming, CharacterSets) {
  EXPECT_EQ(trimCharacters("--a-b--", "-"), "a-b");
  EXPECT_EQ(trimCharacters("\u201Cquoted\u201D", "\u201C\u201D"), "quoted");
  EXPECT_EQ(trimCharacters("xyx", "xy"), "");
  EXPECT_EQ(trimCharacters("abc", ""), "abc");
  EXPECT_EQ(removeCharacters("a-b_c-", "-_"), "abc");
  EXPECT_EQ(removeCharacters("a\u200Bb\u200Bc", "\u200B"), "abc");
  // Removing a combining mark leaves its base letter.
  EXPECT_EQ(removeCharacters(kEPlusAcute, "\u0301"), "e");
  EXPECT_EQ(removeCharacters("abc", ""), "abc");
  EXPECT_EQ(removeCharacters("\u200Ea\u200F\u200Fb\u200E", "\u200E\u200F"), "ab");
  EXPECT_EQ(removeCharacters("plain text", "\u200E\u200F"), "plain text");
  EXPECT_EQ(removeCharacters("-\u00E9-x--", "-\u00E9"), "x");
  EXPECT_EQ(removeCharacters("a\xFF"
                             "b\xC3",
                             "\uFFFD"),
            "ab");  // ill-formed bytes read as U+FFFD
  // Punctuation of every P category and blanks go from the ends; symbols and line breaks stay.
  EXPECT_EQ(trimPunctuationAndBlanks(" (Bob) "), "Bob");
  EXPECT_EQ(trimPunctuationAndBlanks("\u00BFQu\u00E9?\u2026 \u00AB"), "Qu\u00E9");
  EXPECT_EQ(trimPunctuationAndBlanks("-a_b.\n"), "a_b.\n");
  EXPECT_EQ(trimPunctuationAndBlanks("$5+"), "$5+");
  EXPECT_EQ(trimPunctuationAndBlanks("...!"), "");
}

TEST(CodePointClasses, FollowUnicodeCategories) {
  struct Case {
    char32_t c;
    bool blank, whitespace, digit, letter;
  } cases[] = {
      {U' ', true, true, false, false},       {U'\t', true, true, false, false},    {U'\n', false, true, false, false},
      {U'\r', false, true, false, false},     {0x0B, false, true, false, false},    {0x85, false, true, false, false},
      {0xA0, true, true, false, false},       {0x2003, true, true, false, false},   {0x2028, false, true, false, false},
      {0x2029, false, true, false, false},    {0x200B, false, false, false, false}, {U'7', false, false, true, false},
      {0x0663, false, false, true, false},   // Arabic-Indic three
      {0x00B2, false, false, false, false},  // superscript two is No, not Nd
      {U'a', false, false, false, true},      {0x00E9, false, false, false, true},  {0x4E2D, false, false, false, true},
      {0x0301, false, false, false, false},  // combining mark
      {0x110000, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isBlank(c.c), c.blank) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(isWhitespaceOrNewline(c.c), c.whitespace) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(isDecimalDigit(c.c), c.digit) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(isLetter(c.c), c.letter) << std::hex << static_cast<uint32_t>(c.c);
  }
}

TEST(Characters, CountsExtendedGraphemeClusters) {
  struct Case {
    std::string in;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {kEAcute, 1},
      {kEPlusAcute, 1},
      {kIndiaFlag, 1},
      {cat({kIndiaFlag, kIndiaFlag}), 2},
      {kThumbMedium, 1},
      {kFamily, 1},
      {"\r\n", 1},
      {"\n\r", 2},
      {"a\r\n\r\nb\r", 5},
      {"\u0939\u093F", 1},  // Devanagari consonant + vowel sign
      {"\uAC01", 1},
      {"\u1100\u1161\u11A8", 1},  // the same syllable as conjoining jamo
  };
  for (const auto& c : cases) EXPECT_EQ(characterCount(c.in), c.count) << c.in;
}

TEST(Characters, CutsNeverSplitACharacter) {
  const std::string s = cat({"a", kEPlusAcute, kIndiaFlag, kFamily, "\r\n", "z"});  // 6 characters
  struct Case {
    std::size_t n;
    std::string prefix, suffix, dropFirst, dropLast;
  } cases[] = {
      {0, "", "", s, s},
      {1, "a", "z", cat({kEPlusAcute, kIndiaFlag, kFamily, "\r\nz"}),
       cat({"a", kEPlusAcute, kIndiaFlag, kFamily, "\r\n"})},
      {2, cat({"a", kEPlusAcute}), "\r\nz", cat({kIndiaFlag, kFamily, "\r\nz"}),
       cat({"a", kEPlusAcute, kIndiaFlag, kFamily})},
      {4, cat({"a", kEPlusAcute, kIndiaFlag, kFamily}), cat({kIndiaFlag, kFamily, "\r\nz"}), "\r\nz",
       cat({"a", kEPlusAcute})},
      {6, s, s, "", ""},
      {7, s, s, "", ""},
      {std::numeric_limits<std::size_t>::max(), s, s, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefixCharacters(s, c.n), c.prefix) << c.n;
    EXPECT_EQ(suffixCharacters(s, c.n), c.suffix) << c.n;
    EXPECT_EQ(dropFirstCharacters(s, c.n), c.dropFirst) << c.n;
    EXPECT_EQ(dropLastCharacters(s, c.n), c.dropLast) << c.n;
  }
  EXPECT_EQ(prefixCharacters("", 3), "");
  EXPECT_EQ(suffixCharacters("", 3), "");
  // ASCII text takes a short way: the same cuts as the text with a further character after it,
  // which goes through the character iterator.
  const std::string ascii = "\r\na\r\r\n\nb\r\n";  // 7 characters: CR LF, a, CR, CR LF, LF, b, CR LF
  const std::string more = ascii + kEAcute;
  for (std::size_t n = 0; n <= 8; ++n) {
    EXPECT_EQ(prefixCharacters(ascii, n), prefixCharacters(more, std::min<std::size_t>(n, 7))) << n;
    EXPECT_EQ(suffixCharacters(ascii, n) + kEAcute, suffixCharacters(more, n + 1)) << n;
    EXPECT_EQ(dropFirstCharacters(ascii, n) + kEAcute, dropFirstCharacters(more, std::min<std::size_t>(n, 7))) << n;
    EXPECT_EQ(dropLastCharacters(ascii, n), dropLastCharacters(more, n + 1)) << n;
  }
  EXPECT_EQ(dropFirstCharacters("", 3), "");
  EXPECT_EQ(dropLastCharacters("", 3), "");
}

TEST(Canonical, EqualityIgnoresEncodingOfAccents) {
  EXPECT_TRUE(canonicallyEqual(kEAcute, kEPlusAcute));
  EXPECT_TRUE(canonicallyEqual(cat({"caf", kEAcute}), cat({"caf", kEPlusAcute})));
  // Combining marks of different classes are equal in either order.
  EXPECT_TRUE(canonicallyEqual("a\u0301\u0323", "a\u0323\u0301"));
  EXPECT_TRUE(canonicallyEqual("", ""));
  EXPECT_FALSE(canonicallyEqual(kEAcute, "e"));
  EXPECT_FALSE(canonicallyEqual("a", "A"));
  EXPECT_TRUE(canonicallyEqual("\u212A", "K"));
  // Compatibility forms are not canonical equivalents.
  EXPECT_FALSE(canonicallyEqual("\uFB01", "fi"));
}

TEST(Canonical, PrefixAndSuffixMatchWholeCharacters) {
  struct Case {
    std::string s, probe;
    bool prefix, suffix;
  } cases[] = {
      {kEAcute, kEPlusAcute, true, true},
      {kEPlusAcute, kEAcute, true, true},
      {kEAcute, "e", false, false},
      {kEPlusAcute, "e", false, false},
      {kEPlusAcute, "\u0301", false, false},
      {cat({kEPlusAcute, "x"}), kEAcute, true, false},
      {cat({"x", kEAcute}), cat({"x", kEPlusAcute}), true, true},
      {cat({"caf", kEPlusAcute}), cat({"f", kEAcute}), false, true},
      {cat({kIndiaFlag, "!"}), "\U0001F1EE", false, false},
      {cat({kFamily, "x"}), "\U0001F468", false, false},
      {"\uAC01", "\uAC00", false, false},  // 각 does not start with 가
      {"abc", "abc", true, true},
      {"abc", "abcd", false, false},
      {"abc", "", true, true},  // an empty probe matches, like a plain prefix test
      {"", "", true, true},
      {"", "a", false, false},
      // Plain ASCII takes a shorter path; these pin that it agrees with the full one.
      {"abc", "ABC", false, false},
      {"a\r\nb", "a\r", false, false},  // a carriage return and a line feed are one character
      {"x\r\n", "\n", false, false},
      {"x\r\n", "\r\n", false, true},
      {"\u212Aelvin", "Kelvin", true, true},  // the Kelvin sign is canonically a K
      {"Kelvin", "\u212Aelvin", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasPrefixCanonical(c.s, c.probe), c.prefix) << c.s << " / " << c.probe;
    EXPECT_EQ(hasSuffixCanonical(c.s, c.probe), c.suffix) << c.s << " / " << c.probe;
  }
}

TEST(Canonical, ContainmentMatchesWholeCharacters) {
  struct Case {
    std::string s, probe;
    bool contains;
  } cases[] = {
      {cat({"caf", kEAcute, " noir"}), cat({"f", kEPlusAcute, " "}), true},
      {cat({"caf", kEPlusAcute}), kEAcute, true},
      {cat({"caf", kEAcute}), "e", false},  // the accented letter is one character
      {cat({"caf", kEPlusAcute}), "e", false},
      {cat({"x", kEPlusAcute, "y"}), "\u0301", false},  // a mark alone is not a character
      {cat({"a", kIndiaFlag, "b"}), "\U0001F1F3", false},
      {"mail.example.com", "example", true},
      {cat({kEPlusAcute, " e"}), "e", true},  // the occurrence inside a character is passed over
      {"abc", "", false},                     // an empty probe is in no text
      {"", "", false},
      {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(containsCanonical(c.s, c.probe), c.contains) << c.s << " / " << c.probe;
}

TEST(Canonical, KeyIsTheSameForEquivalentTexts) {
  EXPECT_EQ(canonicalKey(kEPlusAcute), canonicalKey(kEAcute));
  EXPECT_EQ(canonicalKey("a\u0301\u0323"), canonicalKey("a\u0323\u0301"));
  EXPECT_EQ(canonicalKey("plain text"), "plain text");
  EXPECT_NE(canonicalKey("\uFB01"), canonicalKey("fi"));
  EXPECT_NE(canonicalKey("a"), canonicalKey("A"));
}

// The operations that stay in UTF-8 must give what the same operations give on UTF-16, where
// each ill-formed sequence reads as U+FFFD.
TEST(Utf8Paths, AgreeWithTheSameOperationsOnUtf16) {
  const std::string texts[] = {
      "",
      "a",
      "Sent ",
      "caf\u00E9",
      "cafe\u0301",
      "\u0301",
      "e\u0301\u0323",
      "e\u0323\u0301",
      "\u017F",
      "\u212A",
      "\u212B",
      "\u00C5",
      "\u00DF",
      "\u03A3\u0391\u03A3 \u03C2",
      "\u0130stanbul",
      "\uFB03",
      "\u0149",
      "\u0390",
      "\u01C5",
      kThumbMedium,
      kIndiaFlag,
      kFamily,
      "a\r\nb",
      "\r\n",
      "\u1100\u1161\u11A8",  // a Hangul syllable in three jamo
      "\xC3(",
      "a\xFF",
      "\xE2\x82",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xC0\xAF",
      // ASCII at one end and not at the other
      "Sent \u00E9",
      "\u00E9 Sent x",
      "caf\u00E9 cafe",
      "\u212Aey",
      "\r\n\u00E9\r\n",
      "\u00E9\r",
      "x\r",
      "ey\u0301",
      "\u0600ey",  // a prepended mark joins the character after it
      "Sent \xFF",
  };
  const std::string probes[] = {"",           "e",          "\u00E9",     "e\u0301", "\u0301", "caf",   "caf\u00E9",
                                "\u212A",     "K",          "\u00C5",     "\n",      "\r",     "a",     "\xFF",
                                "\U0001F44D", "\U0001F3FD", "\U0001F1EE", "\u1100",  "\xC3",   "Sent ", "cafe",
                                "\r\n",       "ey",         " x",         "\u00E9\r"};
  for (const std::string& s : texts) {
    SCOPED_TRACE(s);
    EXPECT_EQ(lowercased(s), reference::lowercased(s));
    EXPECT_EQ(uppercased(s), reference::uppercased(s));
    EXPECT_EQ(canonicalKey(s), reference::canonicalKey(s));
    for (const std::string& p : probes) {
      SCOPED_TRACE(p);
      EXPECT_EQ(canonicallyEqual(s, p), reference::canonicallyEqual(s, p));
      EXPECT_EQ(hasPrefixCanonical(s, p), reference::hasPrefixCanonical(s, p));
      EXPECT_EQ(hasSuffixCanonical(s, p), reference::hasSuffixCanonical(s, p));
      EXPECT_EQ(containsCanonical(s, p), reference::containsCanonical(s, p));
      EXPECT_EQ(containsCanonical(s + p + s, p), reference::containsCanonical(s + p + s, p));
      EXPECT_EQ(removeCharacters(s + p, p), reference::removeCharacters(s + p, p));
    }
    const std::vector<std::size_t> boundaries = reference::characterBoundaries(s);
    EXPECT_EQ(characterCount(s), boundaries.size() - 1);
  }
}

TEST(Literal, ByteTests) {
  struct Case {
    std::string s, probe;
    bool contains, starts, ends;
  } cases[] = {
      {"hello", "ell", true, false, false},
      {"hello", "hello", true, true, true},
      {"hello", "", false, true, true},  // empty probe: never contained, always a prefix
      {"", "", false, true, true},
      {"", "a", false, false, false},
      {"Hello", "hello", false, false, false},
      // Bytes, not characters: a decomposed é does contain "e".
      {kEPlusAcute, "e", true, true, false},
      {kEAcute, "e", false, false, false},
      {kEPlusAcute, kEAcute, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contains(c.s, c.probe), c.contains) << c.s << " / " << c.probe;
    EXPECT_EQ(startsWith(c.s, c.probe), c.starts) << c.s << " / " << c.probe;
    EXPECT_EQ(endsWith(c.s, c.probe), c.ends) << c.s << " / " << c.probe;
  }
}

TEST(Literal, FindFirstAndLastGiveByteOffsets) {
  EXPECT_EQ(findFirst("abcabc", "bc"), 1u);
  EXPECT_EQ(findLast("abcabc", "bc"), 4u);
  EXPECT_EQ(findFirst(cat({kEAcute, "x"}), "x"), 2u);
  EXPECT_EQ(findFirst("aaa", "aa"), 0u);
  EXPECT_EQ(findLast("aaa", "aa"), 1u);
  EXPECT_EQ(findFirst("abc", "x"), std::nullopt);
  EXPECT_EQ(findLast("abc", "x"), std::nullopt);
  EXPECT_EQ(findFirst("abc", ""), std::nullopt);
  EXPECT_EQ(findLast("abc", ""), std::nullopt);
}

TEST(SplitJoin, KeepsEmptyPieces) {
  struct Case {
    std::string s, sep;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a,", ",", {"", "a", ""}},
      {",", ",", {"", ""}},
      {"", ",", {""}},
      {"abc", ",", {"abc"}},
      {"a::b:::c", "::", {"a", "b", ":c"}},
      {"a\r\nb\r\n", "\r\n", {"a", "b", ""}},
      {"a,b", "", {"a,b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.s, c.sep), c.pieces) << c.s << " / " << c.sep;
    const std::vector<std::string_view> views = splitViews(c.s, c.sep);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.pieces) << c.s << " / " << c.sep;
    if (!c.sep.empty()) {
      EXPECT_EQ(join(c.pieces, c.sep), c.s) << c.s;
      EXPECT_EQ(joinViews(views, c.sep), c.s) << c.s;
    }
  }
  EXPECT_EQ(join({}, ","), "");
  EXPECT_EQ(join({"a"}, ", "), "a");
  EXPECT_EQ(join({"a", "b", "c"}, ""), "abc");
}

TEST(Replace, LiteralLeftToRightWithoutOverlap) {
  struct Case {
    std::string s, from, to, out;
  } cases[] =
      {
          {"a.b.c", ".", "/", "a/b/c"},   {"aaa", "aa", "b", "ba"}, {"abc", "", "x", "abc"},
          {"abc", "x", "y", "abc"},       {"", "a", "b", ""},       {"abab", "ab", "", ""},
          {"a$1b", "$1", "\\0", "a\\0b"},  // no template syntax in literal replacement
          {"ab", "b", "bb", "abb"},        // the result is not rescanned
      };
  for (const auto& c : cases) EXPECT_EQ(replaceAll(c.s, c.from, c.to), c.out) << c.s;
}

TEST(Replace, CaseInsensitiveUsesFullFolding) {
  struct Case {
    std::string s, from, to, out;
  } cases[] = {
      {"Hello HELLO hello", "hello", "bye", "bye bye bye"},
      {"Stra\u00DFe", "STRASSE", "road", "road"},
      {"STRASSE", "stra\u00DFe", "road", "road"},
      {"\u212Aelvin", "k", "K", "Kelvin"},
      {"\u00C9t\u00E9", "\u00E9", "e", "ete"},
      {"a.b", ".", "!", "a!b"},    // the probe is literal, not a pattern
      {"x$y", "$", "$1", "x$1y"},  // nor is the replacement a template
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"\u00E9xE", "e", "_", "\u00E9x_"},  // multibyte text before the match stays intact
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replaceAllCaseInsensitive(c.s, c.from, c.to), c.out) << c.s << " / " << c.from;
  }
}

// The quick test may only say "no" where the case-insensitive search it guards finds nothing.
TEST(Replace, QuickCaseInsensitiveTestNeverMissesAMatch) {
  struct Case {
    std::string s, probe;
    bool may;
  } cases[] = {
      {"Sent, DELIVERED", ", delivered", true},
      {"Sent, Deliver", ", delivered", false},
      {"", "x", false},
      {"yesterday", "YESTERDAY", true},
      {"ye\u017Fterday", "yesterday", true},  // long s folds to s
      {"\u212Aey", "key", true},              // Kelvin sign folds to k
      {"caf\u00E9", "x", true},               // not ASCII: no quick answer
      {"a[b", "[B", true},
      {"aaab", "AAB", true},  // a partial match just before the real one
      {"hi, YESTERDAY", "yesterday", true},
      {"hi, yEsTeRdAy", "YESTERDAY", true},
      {"ab", "abc", false},  // a probe longer than the text
      {"note, READ", ", read", true},
      {"note, REA", ", read", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mayContainIgnoringCase(c.s, c.probe), c.may) << c.s << " / " << c.probe;
    const Regex* re = Regex::get("\\Q" + c.probe + "\\E", kRegexCaseInsensitive);
    ASSERT_NE(re, nullptr);
    if (re->matchesAnywhere(c.s)) {
      EXPECT_TRUE(c.may) << c.s << " / " << c.probe;
    }
  }
}

TEST(Utf8, WellFormedness) {
  struct Case {
    std::string s;
    bool wellFormed;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"caf\u00E9 \U0001F600", true},
      {"\xC3", false},          // cut short
      {"\xC0\xAF", false},      // overlong
      {"\xED\xA0\x80", false},  // a surrogate
      {"ok\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWellFormedUtf8(c.s), c.wellFormed) << c.s;
}

TEST(ParseInteger, StrictAsciiWithinInt64) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string in;
    std::optional<std::int64_t> out;
  } cases[] = {
      {"0", 0},
      {"+0", 0},
      {"-0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"\u0661", std::nullopt},  // Arabic-Indic one
      {"\uFF11", std::nullopt},  // fullwidth one
  };
  for (const auto& c : cases) EXPECT_EQ(parseInteger(c.in), c.out) << c.in;
}

TEST(CodePoints, RoundTrip) {
  const std::string s = cat({"a", kEAcute, kFamily, "\u0301"});
  const std::u32string cps = toCodePoints(s);
  EXPECT_EQ(cps, (std::u32string{U'a', 0xE9, 0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x301}));
  EXPECT_EQ(fromCodePoints(cps), s);
  EXPECT_EQ(toCodePoints(""), U"");
  EXPECT_EQ(fromCodePoints(U""), "");
  // Values that are not scalar values come out as the replacement character.
  EXPECT_EQ(fromCodePoints(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
  const std::string starts[] = {"a",
                                cat({kFamily, "x"}),
                                "\u0301e",
                                "\xF0\x9F\x98",
                                "\xC3(",
                                "\xFF"
                                "a"};
  for (const std::string& t : starts) EXPECT_EQ(firstCodePoint(t), toCodePoints(t).front()) << t;
}

}  // namespace
}  // namespace text
