// Fuzz target of the text operations' short ways (ASCII text, UTF-8 kept as it is, a searched
// text converted once, guards before a search): on any bytes, ill-formed ones too, each operation
// must give what its long way gives (shared/text/reference_testing.h). A difference is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared/text/reference_testing.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace {

void expectSame(bool same, const char* what, std::string_view s, std::string_view p) {
  if (same) return;
  std::fprintf(stderr, "%s differs from its long way on \"%.*s\" / \"%.*s\"\n", what, static_cast<int>(s.size()),
               s.data(), static_cast<int>(p.size()), p.data());
  std::abort();
}

struct Pattern {
  const char* source;
  unsigned options;
};

// Case folding of several letters, graphemes, look-behind, anchors, empty matches, U+FFFD.
constexpr Pattern kPatterns[] = {
    {"(\\d{1,2}):(\\d{2})\\s?(AM|PM)?", text::kRegexCaseInsensitive},
    {"(\\w+)\\s+(\\w+)", text::kRegexNone},
    {"ss", text::kRegexCaseInsensitive},
    {"k(e)", text::kRegexCaseInsensitive},
    {"\\X", text::kRegexNone},
    {"(?<=\u00E9)\\w", text::kRegexNone},
    {"^\\S+$", text::kRegexAnchorsMatchLines},
    {"x*", text::kRegexNone},
    {"\\b\\QRead\\E\\b", text::kRegexCaseInsensitive},
    {"\\s*Message actions.*$", text::kRegexCaseInsensitive},
    {"\uFFFD|\\p{Mn}", text::kRegexNone},
};

void checkCuts(const std::string& s) {
  const std::vector<std::size_t> b = text::reference::characterBoundaries(s);
  const std::size_t count = b.size() - 1;
  expectSame(text::characterCount(s) == count, "characterCount", s, "");
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, count / 2, count, count + 1}) {
    const std::size_t fromStart = b[std::min(n, count)], fromEnd = b[count - std::min(n, count)];
    expectSame(text::prefixCharacters(s, n) == s.substr(0, fromStart), "prefixCharacters", s, "");
    expectSame(text::dropFirstCharacters(s, n) == s.substr(fromStart), "dropFirstCharacters", s, "");
    expectSame(text::suffixCharacters(s, n) == s.substr(fromEnd), "suffixCharacters", s, "");
    expectSame(text::dropLastCharacters(s, n) == s.substr(0, fromEnd), "dropLastCharacters", s, "");
  }
}

void checkSearches(const Pattern& pattern, const std::string& s, const std::string& replacement) {
  const text::Regex* regex = text::Regex::get(pattern.source, pattern.options);
  const text::reference::Matcher reference(pattern.source, pattern.options);
  const auto expected = reference.allMatches(s);
  std::vector<text::reference::Groups> got;
  for (const text::RegexMatch& m : regex->allMatches(s)) got.push_back(text::reference::spans(m));
  expectSame(got == expected, pattern.source, s, "allMatches");
  const auto first = regex->firstMatch(s);
  expectSame(first.has_value() == !expected.empty() && (!first || text::reference::spans(*first) == expected.front()),
             pattern.source, s, "firstMatch");
  expectSame(regex->matchesAnywhere(s) == !expected.empty(), pattern.source, s, "matchesAnywhere");
  expectSame(regex->replaceAll(s, replacement) == reference.replaceAll(s, replacement), pattern.source, s, replacement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace reference = text::reference;
  FuzzedDataProvider in(data, size);
  const std::string s = in.ConsumeRandomLengthString(256);
  const std::string p = in.ConsumeRandomLengthString(16);
  const Pattern& pattern = in.PickValueInArray(kPatterns);

  expectSame(text::lowercased(s) == reference::lowercased(s), "lowercased", s, "");
  expectSame(text::uppercased(s) == reference::uppercased(s), "uppercased", s, "");
  expectSame(text::canonicalKey(s) == reference::canonicalKey(s), "canonicalKey", s, "");
  expectSame(text::canonicallyEqual(s, p) == reference::canonicallyEqual(s, p), "canonicallyEqual", s, p);
  expectSame(text::hasPrefixCanonical(s, p) == reference::hasPrefixCanonical(s, p), "hasPrefixCanonical", s, p);
  expectSame(text::hasSuffixCanonical(s, p) == reference::hasSuffixCanonical(s, p), "hasSuffixCanonical", s, p);
  expectSame(text::containsCanonical(s, p) == reference::containsCanonical(s, p), "containsCanonical", s, p);
  expectSame(text::removeCharacters(s, p) == reference::removeCharacters(s, p), "removeCharacters", s, p);
  checkCuts(s);

  // The quick test never says "no" where the case-insensitive search of the literal finds it.
  std::string ascii;
  for (char c : p)
    if (c > 0 && c != '\\') ascii.push_back(c);
  if (!ascii.empty() && !text::mayContainIgnoringCase(s, ascii))
    expectSame(!text::Regex::get("\\Q" + ascii + "\\E", text::kRegexCaseInsensitive)->matchesAnywhere(s),
               "mayContainIgnoringCase", s, ascii);

  checkSearches(pattern, s, p);
  return 0;
}
