#include "shared/text/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/text/text.h"

namespace text {
namespace {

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

// The searched text as UTF-16, where ICU's matcher runs fastest, with the byte offset of each
// UTF-16 unit so that positions come back as byte offsets. The buffers are kept from one search
// to the next, and a text searched again (several patterns on one text) is not converted again:
// the programs are single-threaded and no search nests in another.
class Utf16Input {
 public:
  // False for ill-formed UTF-8, which is searched as UTF-8 instead (see Utf8Text).
  bool load(std::string_view s) {
    if (loaded_ && s.size() == text_.size() && std::memcmp(s.data(), text_.data(), s.size()) == 0) return wellFormed_;
    text_.assign(s);
    loaded_ = true;
    wellFormed_ = convert(s);
    return wellFormed_;
  }

  // The units as a read-only string that aliases them; the matcher takes it as one chunk.
  const icu::UnicodeString& text() const { return alias_; }

  std::size_t byteOffset(int64_t index) const {
    return ascii_ ? static_cast<std::size_t>(index) : offsets_[static_cast<std::size_t>(index)];
  }

 private:
  bool convert(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const std::size_t n = s.size();
    units_.resize(n + 1);
    ascii_ = isAscii(s);
    if (ascii_) {
      // Each byte widens to one unit, and an index is its own byte offset.
      for (std::size_t i = 0; i < n; ++i) units_[i] = bytes[i];
      return alias(n);
    }
    offsets_.resize(n + 1);
    std::size_t unit = 0;
    for (std::size_t i = 0; i < n;) {
      const std::size_t start = i;
      UChar32 c;
      U8_NEXT(bytes, i, n, c);
      if (c < 0) return false;
      if (U16_LENGTH(c) == 2) {
        units_[unit] = U16_LEAD(c);
        offsets_[unit++] = static_cast<uint32_t>(start);
        units_[unit] = U16_TRAIL(c);
      } else {
        units_[unit] = static_cast<char16_t>(c);
      }
      offsets_[unit++] = static_cast<uint32_t>(start);
    }
    offsets_[unit] = static_cast<uint32_t>(n);
    return alias(unit);
  }

  bool alias(std::size_t length) {
    alias_.setTo(false, units_.data(), static_cast<int32_t>(length));
    return true;
  }

  std::string text_;  // the text converted last
  bool loaded_ = false;
  bool wellFormed_ = false;
  bool ascii_ = true;
  std::vector<char16_t> units_;
  std::vector<uint32_t> offsets_;
  icu::UnicodeString alias_;
};

Utf16Input& sharedInput() {
  static Utf16Input input;
  return input;
}

// A UTF-8 UText over ill-formed text: the matcher reads each ill-formed sequence as U+FFFD, and
// its native indexes are byte offsets.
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

// One search: the matcher given the text, and the text it was given, for the byte offsets.
struct Search {
  icu::RegexMatcher* matcher = nullptr;
  const Utf16Input* utf16 = nullptr;  // null: the ill-formed text, searched as UTF-8
  std::optional<Utf8Text> illFormed;

  std::size_t byteOffset(int64_t index) const {
    return utf16 ? utf16->byteOffset(index) : static_cast<std::size_t>(index);
  }
};

RegexMatch currentMatch(const Search& search, std::string_view s) {
  icu::RegexMatcher& m = *search.matcher;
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
    group.begin = search.byteOffset(begin);
    group.end = search.byteOffset(end);
    group.text = std::string(s.substr(group.begin, group.end - group.begin));
    match.groups.emplace_back(std::move(group));
  }
  return match;
}

// A well-formed replacement with neither "$" nor "\" is inserted as it stands (ICU reads each
// ill-formed sequence of a replacement as U+FFFD).
bool isLiteralReplacement(std::string_view replacement) {
  return replacement.find_first_of("$\\") == std::string_view::npos && isWellFormedUtf8(replacement);
}

}  // namespace

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
  // One matcher per pattern, made on first use and given each text in turn: making one
  // allocates its backtracking stack. The programs are single-threaded and no call nests.
  std::unique_ptr<icu::RegexMatcher> matcher;

  // Gives `s` to the matcher; false when no matcher can be made or the text cannot be opened.
  bool start(std::string_view s, Search& search) {
    if (!ensureMatcher()) return false;
    Utf16Input& input = sharedInput();
    if (input.load(s)) {
      matcher->reset(input.text());
      search.utf16 = &input;
    } else {
      search.illFormed.emplace(s);
      if (U_FAILURE(search.illFormed->status)) return false;
      matcher->reset(search.illFormed->ut);
    }
    search.matcher = matcher.get();
    return true;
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

std::optional<std::string> RegexMatch::group(std::size_t i) const {
  if (i >= groups.size() || !groups[i]) return std::nullopt;
  return groups[i]->text;
}

Regex::Regex(Impl* impl) : impl_(impl) {}

Regex::~Regex() { delete impl_; }

const Regex* Regex::get(std::string_view pattern, unsigned options) {
  // Failures are cached too, so a bad pattern is compiled only once.
  static std::map<PatternKey, std::unique_ptr<Regex>, PatternKeyLess> cache;
  // Callers mostly pass the same constant texts: a small table by the text's address answers
  // those before the map, and its entry is taken only when the pattern's bytes are the same.
  struct Recent {
    const char* data = nullptr;
    const PatternKey* key = nullptr;
    const Regex* regex = nullptr;
  };
  static std::array<Recent, 64> recent;
  const auto address = reinterpret_cast<std::uintptr_t>(pattern.data());
  Recent& slot = recent[(address ^ (address >> 6) ^ options) % recent.size()];
  if (slot.key && slot.data == pattern.data() && slot.key->options == options &&
      slot.key->pattern.size() == pattern.size() &&
      std::memcmp(slot.key->pattern.data(), pattern.data(), pattern.size()) == 0)
    return slot.regex;

  auto it = cache.find(std::make_pair(pattern, options));
  if (it == cache.end()) {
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
    it = cache.emplace(std::move(key), std::move(regex)).first;
  }
  slot = Recent{pattern.data(), &it->first, it->second.get()};
  return slot.regex;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view s) const {
  Search search;
  if (!impl_->start(s, search)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (!search.matcher->find(status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(search, s);
}

bool Regex::matchesAnywhere(std::string_view s) const {
  Search search;
  if (!impl_->start(s, search)) return false;
  UErrorCode status = U_ZERO_ERROR;
  return search.matcher->find(status) && U_SUCCESS(status);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view s) const {
  std::vector<RegexMatch> out;
  Search search;
  if (!impl_->start(s, search)) return out;
  UErrorCode status = U_ZERO_ERROR;
  // find() steps past an empty match by itself, so this loop always ends.
  while (search.matcher->find(status) && U_SUCCESS(status)) out.push_back(currentMatch(search, s));
  return out;
}

std::string Regex::replaceAll(std::string_view s, std::string_view replacement) const {
  // A literal replacement in well-formed text: the pieces between the matches are copied as they
  // are. Templates, and ill-formed text (whose ill-formed bytes come out as U+FFFD), go through
  // ICU's replacement on UTF-16.
  if (isLiteralReplacement(replacement)) {
    Search search;
    if (!impl_->start(s, search)) return std::string(s);
    if (search.utf16) {
      std::string out;
      std::size_t copied = 0;
      UErrorCode status = U_ZERO_ERROR;
      while (search.matcher->find(status) && U_SUCCESS(status)) {
        const std::size_t begin = search.byteOffset(search.matcher->start64(status));
        const std::size_t end = search.byteOffset(search.matcher->end64(status));
        out.append(s.substr(copied, begin - copied)).append(replacement);
        copied = end;
      }
      // A search that fails on the way (the matcher's stack or time limit) leaves the text as it was.
      if (U_FAILURE(status)) return std::string(s);
      out.append(s.substr(copied));
      return out;
    }
  }
  const icu::UnicodeString input =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  icu::RegexMatcher* m = impl_->matcherOn(input);
  if (!m) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString result = m->replaceAll(
      icu::UnicodeString::fromUTF8(icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size()))),
      status);
  // A malformed template (e.g. "$9" with fewer groups) leaves the text as it was.
  if (U_FAILURE(status)) return std::string(s);
  std::string out;
  result.toUTF8String(out);
  return out;
}

bool GuardedPattern::mayMatch(std::string_view s) const {
  return required.empty() || mayContainIgnoringCase(s, required);
}

bool GuardedPattern::matchesAnywhere(std::string_view s) const {
  if (!mayMatch(s)) return false;
  const Regex* compiled = regex();
  return compiled != nullptr && compiled->matchesAnywhere(s);
}

}  // namespace text
