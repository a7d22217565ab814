#include "shared/text/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace text {
namespace {

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The compiled patterns are kept by pattern text and options, and looked up without building a
// key.
struct PatternKey {
  std::string pattern;
  unsigned options;
};
struct PatternKeyLess {
  using is_transparent = void;
  using View = std::pair<std::string_view, unsigned>;
  static View view(const PatternKey& k) { return {k.pattern, k.options}; }
  static View view(const View& k) { return k; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return view(a) < view(b);
  }
};

uint32_t icuFlags(unsigned options) {
  uint32_t flags = 0;
  if (options & kRegexCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & kRegexDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & kRegexAnchorsMatchLines) flags |= UREGEX_MULTILINE;
  if (options & kRegexAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
  return flags;
}

// A UTF-8 UText over the searched text, so the matcher's native indexes are byte offsets.
struct Utf8Text {
  explicit Utf8Text(std::string_view s) {
    static const char kEmpty[] = "";
    const char* data = s.empty() ? kEmpty : s.data();
    ut = utext_openUTF8(nullptr, data, static_cast<int64_t>(s.size()), &status);
  }
  ~Utf8Text() { utext_close(ut); }
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;

  UErrorCode status = U_ZERO_ERROR;
  UText* ut = nullptr;
};

RegexMatch currentMatch(icu::RegexMatcher& m, std::string_view s) {
  RegexMatch match;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = m.groupCount();
  match.groups.reserve(static_cast<std::size_t>(count) + 1);
  for (int32_t g = 0; g <= count; ++g) {
    const int64_t begin = m.start64(g, status);
    const int64_t end = m.end64(g, status);
    if (U_FAILURE(status) || begin < 0 || end < begin) {
      match.groups.emplace_back(std::nullopt);
      status = U_ZERO_ERROR;
      continue;
    }
    RegexGroup group;
    group.begin = static_cast<std::size_t>(begin);
    group.end = static_cast<std::size_t>(end);
    group.text = std::string(s.substr(group.begin, group.end - group.begin));
    match.groups.emplace_back(std::move(group));
  }
  return match;
}

}  // namespace

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
  // One matcher per pattern, made on first use and given each text in turn: making one
  // allocates its backtracking stack. The programs are single-threaded and no call nests.
  std::unique_ptr<icu::RegexMatcher> matcher;

  icu::RegexMatcher* matcherOn(UText* ut) {
    if (!ensureMatcher()) return nullptr;
    matcher->reset(ut);
    return matcher.get();
  }
  icu::RegexMatcher* matcherOn(const icu::UnicodeString& input) {
    if (!ensureMatcher()) return nullptr;
    matcher->reset(input);
    return matcher.get();
  }

 private:
  bool ensureMatcher() {
    if (matcher) return true;
    UErrorCode status = U_ZERO_ERROR;
    matcher.reset(pattern->matcher(status));
    if (U_FAILURE(status)) matcher.reset();
    return matcher != nullptr;
  }
};

namespace {

// The text the matcher searches. ICU matches UTF-16 much faster than a UTF-8 UText; in ASCII
// text a UTF-16 index is also the byte offset, so ASCII is searched as UTF-16 and anything else
// through the UTF-8 UText, whose native indexes are byte offsets.
struct Input {
  explicit Input(std::string_view s) : ascii(isAscii(s)) {
    if (ascii)
      utf16 = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    else
      utf8.emplace(s);
  }
  bool ok() const { return ascii || U_SUCCESS(utf8->status); }

  bool ascii;
  icu::UnicodeString utf16;
  std::optional<Utf8Text> utf8;
};

}  // namespace

std::optional<std::string> RegexMatch::group(std::size_t i) const {
  if (i >= groups.size() || !groups[i]) return std::nullopt;
  return groups[i]->text;
}

Regex::Regex(Impl* impl) : impl_(impl) {}

Regex::~Regex() { delete impl_; }

const Regex* Regex::get(std::string_view pattern, unsigned options) {
  // Failures are cached too, so a bad pattern is compiled only once.
  static std::map<PatternKey, std::unique_ptr<Regex>, PatternKeyLess> cache;
  if (auto it = cache.find(std::make_pair(pattern, options)); it != cache.end()) return it->second.get();
  PatternKey key{std::string(pattern), options};

  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  const icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(source, icuFlags(options), parseError, status));
  std::unique_ptr<Regex> regex;
  if (U_SUCCESS(status) && compiled) {
    regex.reset(new Regex(new Impl{std::move(compiled), nullptr}));
  }
  return cache.emplace(std::move(key), std::move(regex)).first->second.get();
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view s) const {
  Input input(s);
  if (!input.ok()) return std::nullopt;
  icu::RegexMatcher* m = input.ascii ? impl_->matcherOn(input.utf16) : impl_->matcherOn(input.utf8->ut);
  if (!m) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (!m->find(status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(*m, s);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view s) const {
  std::vector<RegexMatch> out;
  Input input(s);
  if (!input.ok()) return out;
  icu::RegexMatcher* m = input.ascii ? impl_->matcherOn(input.utf16) : impl_->matcherOn(input.utf8->ut);
  if (!m) return out;
  UErrorCode status = U_ZERO_ERROR;
  // find() steps past an empty match by itself, so this loop always ends.
  while (m->find(status) && U_SUCCESS(status)) out.push_back(currentMatch(*m, s));
  return out;
}

std::string Regex::replaceAll(std::string_view s, std::string_view replacement) const {
  const icu::UnicodeString input =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  icu::RegexMatcher* m = impl_->matcherOn(input);
  if (!m) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString result = m->replaceAll(
      icu::UnicodeString::fromUTF8(
          icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size()))),
      status);
  // A malformed template (e.g. "$9" with fewer groups) leaves the text as it was.
  if (U_FAILURE(status)) return std::string(s);
  std::string out;
  result.toUTF8String(out);
  return out;
}

}  // namespace text
