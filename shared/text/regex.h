// Regular expressions in ICU syntax. A pattern that does not compile yields no Regex, and the
// callers skip it without a report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum RegexOption : unsigned {
  kRegexNone = 0,
  kRegexCaseInsensitive = 1u << 0,
  kRegexDotMatchesLineSeparators = 1u << 1,
  kRegexAnchorsMatchLines = 1u << 2,
  kRegexAllowCommentsAndWhitespace = 1u << 3,
};

struct RegexGroup {
  std::size_t begin = 0;  // byte offsets into the searched text
  std::size_t end = 0;
  std::string text;
};

struct RegexMatch {
  // groups[0] is the whole match; a group that did not take part is nullopt.
  std::vector<std::optional<RegexGroup>> groups;

  const RegexGroup& whole() const { return *groups[0]; }
  // The text of group i, or nullopt when it did not take part (or does not exist).
  std::optional<std::string> group(std::size_t i) const;
};

class Regex {
 public:
  // Compiled patterns are kept for the life of the process, one per pattern and option set;
  // the returned pointer stays valid. Null when the pattern does not compile.
  static const Regex* get(std::string_view pattern, unsigned options = kRegexNone);

  std::optional<RegexMatch> firstMatch(std::string_view s) const;
  std::vector<RegexMatch> allMatches(std::string_view s) const;
  bool matchesAnywhere(std::string_view s) const;
  // Replaces every match with `replacement`, in which "$n" is group n and "\" escapes.
  std::string replaceAll(std::string_view s, std::string_view replacement) const;

  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

 private:
  struct Impl;
  explicit Regex(Impl* impl);
  Impl* impl_;
};

// A pattern with an ASCII literal that every match of it holds, in some letter case. Most texts
// hold none of the words a pattern looks for, and telling so costs a scan of the text where a
// search costs at least the start of ICU's matcher.
struct GuardedPattern {
  std::string_view pattern;
  std::string_view required;  // empty: no literal is known, and every text is searched
  unsigned options = kRegexNone;

  const Regex* regex() const { return Regex::get(pattern, options); }
  // False only when no match can be in `s` (see mayContainIgnoringCase).
  bool mayMatch(std::string_view s) const;
  // Whether `s` holds a match, searched only when it may; a pattern that does not compile
  // matches nothing.
  bool matchesAnywhere(std::string_view s) const;
};

}  // namespace text
