// The long ways of the text operations, which the library's short ways must agree with: ICU on
// UTF-16 (each ill-formed UTF-8 sequence read as U+FFFD), the character iterator on every text,
// and ICU's matcher reading UTF-8 itself (its native indexes then are byte offsets). For the unit
// tests and the fuzz target of shared/text.
#pragma once

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shared/text/regex.h"

namespace text::reference {

inline icu::UnicodeString utf16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string utf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

inline std::string lowercased(std::string_view s) {
  icu::UnicodeString u = utf16(s);
  return utf8(u.toLower(icu::Locale::getRoot()));
}

inline std::string uppercased(std::string_view s) {
  icu::UnicodeString u = utf16(s);
  return utf8(u.toUpper(icu::Locale::getRoot()));
}

inline icu::UnicodeString nfc(std::string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  return icu::Normalizer2::getNFCInstance(status)->normalize(utf16(s), status);
}

// The text itself when it is in canonical form, else its canonical form.
inline std::string canonicalKey(std::string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  if (icu::Normalizer2::getNFCInstance(status)->isNormalized(utf16(s), status)) return std::string(s);
  return utf8(nfc(s));
}

inline bool canonicallyEqual(std::string_view a, std::string_view b) { return nfc(a) == nfc(b); }

inline bool isBoundary(const icu::UnicodeString& s, int32_t at) {
  if (at <= 0 || at >= s.length()) return true;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  it->setText(s);
  return it->isBoundary(at);
}

inline bool hasPrefixCanonical(std::string_view s, std::string_view p) {
  const icu::UnicodeString ns = nfc(s), np = nfc(p);
  return p.empty() || (ns.startsWith(np) && isBoundary(ns, np.length()));
}

inline bool hasSuffixCanonical(std::string_view s, std::string_view x) {
  const icu::UnicodeString ns = nfc(s), nx = nfc(x);
  return x.empty() || (ns.endsWith(nx) && isBoundary(ns, ns.length() - nx.length()));
}

inline bool containsCanonical(std::string_view s, std::string_view p) {
  if (p.empty()) return false;
  const icu::UnicodeString ns = nfc(s), np = nfc(p);
  for (int32_t at = ns.indexOf(np); at >= 0; at = ns.indexOf(np, at + 1))
    if (isBoundary(ns, at) && isBoundary(ns, at + np.length())) return true;
  return false;
}

// Byte offsets of the character boundaries, 0 and the end included, from the character iterator
// on the UTF-8 text, whatever the text.
inline std::vector<std::size_t> characterBoundaries(std::string_view s) {
  std::vector<std::size_t> out{0};
  if (s.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  it->setText(ut, status);
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
    out.push_back(static_cast<std::size_t>(b));
  utext_close(ut);
  if (out.back() != s.size()) out.push_back(s.size());
  return out;
}

// Every code point of `s` decoded (ill-formed sequences as U+FFFD), those of `set` left out.
inline std::string removeCharacters(std::string_view s, std::string_view set) {
  auto decode = [](std::string_view t) {
    std::vector<std::pair<UChar32, std::string_view>> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
    for (int32_t i = 0, n = static_cast<int32_t>(t.size()); i < n;) {
      const int32_t start = i;
      UChar32 c;
      U8_NEXT(bytes, i, n, c);
      out.emplace_back(c < 0 ? 0xFFFD : c,
                       t.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
  };
  const auto removed = decode(set);
  std::string out;
  for (const auto& [c, bytes] : decode(s)) {
    bool inSet = false;
    for (const auto& r : removed) inSet = inSet || r.first == c;
    if (!inSet) out.append(bytes);
  }
  return out;
}

// A match group as byte offsets and its text.
struct Span {
  std::size_t begin, end;
  std::string text;
  friend bool operator==(const Span&, const Span&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "[" << s.begin << "," << s.end << ")\"" << s.text << "\"";
  }
};
using Groups = std::vector<std::optional<Span>>;

inline Groups spans(const RegexMatch& m) {
  Groups out;
  for (const auto& g : m.groups) {
    if (g) {
      out.push_back(Span{g->begin, g->end, g->text});
    } else {
      out.push_back(std::nullopt);
    }
  }
  return out;
}

class Matcher {
 public:
  Matcher(std::string_view source, unsigned options) {
    UErrorCode status = U_ZERO_ERROR;
    uint32_t flags = 0;
    if (options & kRegexCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & kRegexDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & kRegexAnchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options & kRegexAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    pattern_.reset(icu::RegexPattern::compile(utf16(source), flags, status));
    if (U_FAILURE(status)) pattern_.reset();
  }
  bool ok() const { return pattern_ != nullptr; }

  // Every match of the text read as UTF-8, groups in byte offsets.
  std::vector<Groups> allMatches(std::string_view s) const {
    UErrorCode status = U_ZERO_ERROR;
    static const char kEmpty[] = "";
    UText* ut = utext_openUTF8(nullptr, s.empty() ? kEmpty : s.data(), static_cast<int64_t>(s.size()), &status);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(status));
    m->reset(ut);
    std::vector<Groups> out;
    while (m->find(status) && U_SUCCESS(status)) {
      Groups groups;
      for (int32_t g = 0; g <= m->groupCount(); ++g) {
        const int64_t begin = m->start64(g, status), end = m->end64(g, status);
        if (begin < 0) {
          groups.emplace_back(std::nullopt);
          continue;
        }
        const auto b = static_cast<std::size_t>(begin), e = static_cast<std::size_t>(end);
        groups.emplace_back(Span{b, e, std::string(s.substr(b, e - b))});
      }
      out.push_back(std::move(groups));
    }
    m.reset();
    utext_close(ut);
    return out;
  }

  // ICU's replacement on UTF-16; the text unchanged when it fails.
  std::string replaceAll(std::string_view s, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = utf16(s);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(input, status));
    const icu::UnicodeString result = m->replaceAll(utf16(replacement), status);
    return U_SUCCESS(status) ? utf8(result) : std::string(s);
  }

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace text::reference
