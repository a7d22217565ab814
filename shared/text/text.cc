#include "shared/text/text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace text {
namespace {

icu::UnicodeString toUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Decodes the code point starting at byte `i`, advancing `i`. Malformed bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  UChar32 c;
  int32_t pos = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<std::size_t>(pos);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Decodes the code point ending at byte `i`, moving `i` back to its start.
char32_t previousCodePoint(std::string_view s, std::size_t& i) {
  UChar32 c;
  int32_t pos = static_cast<int32_t>(i);
  U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, pos, c);
  i = static_cast<std::size_t>(pos);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

template <typename Pred>
std::string trimWhere(std::string_view s, Pred drop) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!drop(nextCodePoint(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t prev = end;
    if (!drop(previousCodePoint(s, prev))) break;
    end = prev;
  }
  return std::string(s.substr(begin, end - begin));
}

bool inSet(const std::u32string& set, char32_t c) { return set.find(c) != std::u32string::npos; }

// Creating a character iterator loads break rules: one iterator serves the whole process,
// given each text in turn (the programs are single-threaded and no caller nests a use).
icu::BreakIterator* characterIterator() {
  static const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return iterator.get();
}

// Byte offsets of the grapheme-cluster boundaries of `s`, 0 and s.size() included; with a
// `limit`, only the first limit + 1 of them, so that the start of a long text costs no more than
// that start.
std::vector<std::size_t> characterBoundaries(std::string_view s,
                                             std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::vector<std::size_t> out{0};
  if (s.empty() || limit == 0) return out;
  if (isAscii(s)) {
    // Most interface text: every byte is a character, but for a carriage return before a line
    // feed, which the two make together.
    out.reserve(std::min(s.size(), limit) + 1);
    for (std::size_t i = 1; i <= s.size() && out.size() <= limit; ++i)
      if (i == s.size() || !(s[i - 1] == '\r' && s[i] == '\n')) out.push_back(i);
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  UText* ut = utext_openUTF8(&text, s.data(), static_cast<int64_t>(s.size()), &status);
  icu::BreakIterator* it = characterIterator();
  if (U_FAILURE(status) || !it) {
    utext_close(ut);
    // Without break data, fall back to code points so cuts still land on valid UTF-8.
    for (std::size_t i = 0; i < s.size() && out.size() <= limit;) {
      nextCodePoint(s, i);
      out.push_back(i);
    }
    return out;
  }
  it->setText(ut, status);
  // With a UTF-8 UText the iterator's native indexes are byte offsets.
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE && out.size() <= limit; b = it->next()) {
    out.push_back(static_cast<std::size_t>(b));
  }
  utext_close(ut);
  if (out.size() <= limit && out.back() != s.size()) out.push_back(s.size());
  return out;
}

const icu::Normalizer2* nfc() {
  UErrorCode status = U_ZERO_ERROR;
  return icu::Normalizer2::getNFCInstance(status);
}

icu::UnicodeString normalized(std::string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = nfc()->normalize(toUnicode(s), status);
  return U_SUCCESS(status) ? out : toUnicode(s);
}

bool isCharacterBoundary(const icu::UnicodeString& s, int32_t offset) {
  if (offset <= 0 || offset >= s.length()) return true;
  icu::BreakIterator* it = characterIterator();
  if (!it) return !U16_IS_TRAIL(s.charAt(offset));
  it->setText(s);
  return it->isBoundary(offset);
}

// The same on UTF-8, at a byte offset that starts a code point.
bool isCharacterBoundary(std::string_view s, std::size_t offset) {
  if (offset == 0 || offset >= s.size()) return true;
  icu::BreakIterator* it = characterIterator();
  if (!it) return !U8_IS_TRAIL(s[offset]);
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  UText* ut = utext_openUTF8(&text, s.data(), static_cast<int64_t>(s.size()), &status);
  it->setText(ut, status);
  const bool boundary = U_SUCCESS(status) ? it->isBoundary(static_cast<int32_t>(offset)) : !U8_IS_TRAIL(s[offset]);
  utext_close(ut);
  return boundary;
}

// A text in canonical form (NFC) as UTF-8, without leaving UTF-8: the text itself when it is
// already in the form (ASCII always is), else its normalisation. Ill-formed UTF-8 has none here:
// those texts take the UTF-16 way, on which each ill-formed sequence reads as U+FFFD.
class CanonicalUtf8 {
 public:
  explicit CanonicalUtf8(std::string_view s) {
    if (isAscii(s)) {
      view_ = s;
      return;
    }
    if (!isWellFormedUtf8(s)) return;
    const icu::StringPiece piece(s.data(), static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (nfc()->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
      view_ = s;
      return;
    }
    status = U_ZERO_ERROR;
    icu::StringByteSink<std::string> sink(&storage_, static_cast<int32_t>(s.size()));
    nfc()->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_SUCCESS(status)) view_ = storage_;
  }
  CanonicalUtf8(const CanonicalUtf8&) = delete;
  CanonicalUtf8& operator=(const CanonicalUtf8&) = delete;

  bool ok() const { return view_.has_value(); }
  std::string_view text() const { return *view_; }

 private:
  std::string storage_;
  std::optional<std::string_view> view_;
};

// Full case mapping of well-formed UTF-8 in the root locale, without leaving UTF-8; none for
// ill-formed text (the UTF-16 way reads its ill-formed sequences as U+FFFD, this one would copy
// them).
using Utf8CaseMap = void (*)(const char*, uint32_t, icu::StringPiece, icu::ByteSink&, icu::Edits*, UErrorCode&);
std::optional<std::string> caseMappedUtf8(std::string_view s, Utf8CaseMap map) {
  if (!isWellFormedUtf8(s)) return std::nullopt;
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
  UErrorCode status = U_ZERO_ERROR;
  map("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr, status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

// ICU's literal case-insensitive matching applies full case folding ("ß" matches "SS"). The
// compiled pattern of each probe is kept for the life of the process; failures too.
const icu::RegexPattern* caseInsensitiveLiteral(std::string_view probe) {
  static std::map<std::string, std::unique_ptr<icu::RegexPattern>, std::less<>> patterns;
  if (auto it = patterns.find(probe); it != patterns.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(toUnicode(probe), UREGEX_LITERAL | UREGEX_CASE_INSENSITIVE, status));
  if (U_FAILURE(status)) pattern.reset();
  return patterns.emplace(std::string(probe), std::move(pattern)).first->second.get();
}

}  // namespace

std::string lowercased(std::string_view s) {
  // ASCII maps to ASCII under the full mapping too; the common case needs no conversion.
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  if (auto mapped = caseMappedUtf8(s, icu::CaseMap::utf8ToLower)) return std::move(*mapped);
  icu::UnicodeString u = toUnicode(s);
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string uppercased(std::string_view s) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  if (auto mapped = caseMappedUtf8(s, icu::CaseMap::utf8ToUpper)) return std::move(*mapped);
  icu::UnicodeString u = toUnicode(s);
  u.toUpper(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string trimBlanks(std::string_view s) { return trimWhere(s, isBlank); }

std::string trimWhitespaceAndNewlines(std::string_view s) { return trimWhere(s, isWhitespaceOrNewline); }

std::string trimCharacters(std::string_view s, std::string_view set) {
  const std::u32string cps = toCodePoints(set);
  return trimWhere(s, [&](char32_t c) { return inSet(cps, c); });
}

std::string trimPunctuationAndBlanks(std::string_view s) {
  return trimWhere(s, [](char32_t c) { return isPunctuation(c) || isBlank(c); });
}

std::string removeCharacters(std::string_view s, std::string_view set) {
  const std::u32string cps = toCodePoints(set);
  // An ASCII byte is a character of its own, looked up in a table; other bytes are decoded. The
  // text between removed characters is copied in pieces, and ASCII text that none of the set's
  // characters can be in is copied whole.
  std::array<bool, 0x80> asciiInSet{};
  bool anyAscii = false;
  for (char32_t c : cps) {
    if (c >= 0x80) continue;
    asciiInSet[c] = true;
    anyAscii = true;
  }
  if (!anyAscii && isAscii(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const auto byte = static_cast<unsigned char>(s[i]);
    const bool removed = byte < 0x80 ? asciiInSet[byte] : inSet(cps, nextCodePoint(s, i));
    if (byte < 0x80) ++i;
    if (!removed) continue;
    out.append(s.substr(copied, start - copied));
    copied = i;
  }
  out.append(s.substr(copied));
  return out;
}

std::size_t characterCount(std::string_view s) {
  if (isAscii(s)) {
    // Every byte is a character, but a carriage return and the line feed after it make one.
    std::size_t count = s.size();
    for (std::size_t i = s.find("\r\n"); i != std::string_view::npos; i = s.find("\r\n", i + 2)) --count;
    return count;
  }
  return characterBoundaries(s).size() - 1;
}

namespace {

// In ASCII text every byte is a character but for a carriage return before a line feed: the byte
// offset n characters from the start, or from the end, without the character iterator.
std::size_t asciiForward(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (; n > 0 && i < s.size(); --n) i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
  return i;
}

std::size_t asciiBackward(std::string_view s, std::size_t n) {
  std::size_t i = s.size();
  for (; n > 0 && i > 0; --n) i -= (i >= 2 && s[i - 2] == '\r' && s[i - 1] == '\n') ? 2 : 1;
  return i;
}

}  // namespace

std::string prefixCharacters(std::string_view s, std::size_t n) {
  if (isAscii(s)) return std::string(s.substr(0, asciiForward(s, n)));
  const auto b = characterBoundaries(s, n);
  return std::string(s.substr(0, b[std::min(n, b.size() - 1)]));
}

std::string suffixCharacters(std::string_view s, std::size_t n) {
  if (isAscii(s)) return std::string(s.substr(asciiBackward(s, n)));
  const auto b = characterBoundaries(s);
  const std::size_t count = b.size() - 1;
  return std::string(s.substr(b[count - std::min(n, count)]));
}

std::string dropFirstCharacters(std::string_view s, std::size_t n) {
  if (isAscii(s)) return std::string(s.substr(asciiForward(s, n)));
  const auto b = characterBoundaries(s);
  return std::string(s.substr(b[std::min(n, b.size() - 1)]));
}

std::string dropLastCharacters(std::string_view s, std::size_t n) {
  if (isAscii(s)) return std::string(s.substr(0, asciiBackward(s, n)));
  const auto b = characterBoundaries(s);
  const std::size_t count = b.size() - 1;
  return std::string(s.substr(0, b[count - std::min(n, count)]));
}

// ASCII text is its own normal form (no ASCII character decomposes, and nothing non-ASCII is
// there to compose with), so two ASCII texts compare as bytes; a character that only looks
// ASCII, such as the Kelvin sign, takes the full path.
bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (isAscii(a) && isAscii(b)) return false;
  const CanonicalUtf8 na(a), nb(b);
  if (na.ok() && nb.ok()) return na.text() == nb.text();
  return normalized(a) == normalized(b);
}

// An empty probe matches, as a plain prefix/suffix test would.
bool hasPrefixCanonical(std::string_view s, std::string_view prefix) {
  if (prefix.empty()) return true;
  // An ASCII prefix is decided by the text's bytes as far as the one after it, when those are
  // ASCII: an ASCII character starts a stretch that normalises on its own, and two ASCII
  // characters make one only as a carriage return and a line feed.
  if (isAscii(prefix) && isAscii(s.substr(0, prefix.size() + 1)))
    return s.starts_with(prefix) && !(prefix.back() == '\r' && s.size() > prefix.size() && s[prefix.size()] == '\n');
  const CanonicalUtf8 cs(s), cp(prefix);
  if (cs.ok() && cp.ok()) return cs.text().starts_with(cp.text()) && isCharacterBoundary(cs.text(), cp.text().size());
  const icu::UnicodeString ns = normalized(s);
  const icu::UnicodeString np = normalized(prefix);
  return ns.startsWith(np) && isCharacterBoundary(ns, np.length());
}

bool hasSuffixCanonical(std::string_view s, std::string_view suffix) {
  if (suffix.empty()) return true;
  // As for prefixes: the text's last bytes decide, from the one before the suffix on, when they
  // are ASCII.
  if (isAscii(suffix) && isAscii(s.substr(s.size() - std::min(s.size(), suffix.size() + 1)))) {
    const std::size_t cut = s.size() - std::min(s.size(), suffix.size());
    return s.ends_with(suffix) && !(suffix.front() == '\n' && cut > 0 && s[cut - 1] == '\r');
  }
  const CanonicalUtf8 cs(s), cx(suffix);
  if (cs.ok() && cx.ok())
    return cs.text().ends_with(cx.text()) && isCharacterBoundary(cs.text(), cs.text().size() - cx.text().size());
  const icu::UnicodeString ns = normalized(s);
  const icu::UnicodeString nx = normalized(suffix);
  return ns.endsWith(nx) && isCharacterBoundary(ns, ns.length() - nx.length());
}

bool containsCanonical(std::string_view s, std::string_view probe) {
  if (probe.empty()) return false;
  const CanonicalUtf8 cs(s), cp(probe);
  if (cs.ok() && cp.ok()) {
    const std::string_view t = cs.text(), p = cp.text();
    for (std::size_t at = t.find(p); at != std::string_view::npos; at = t.find(p, at + 1))
      if (isCharacterBoundary(t, at) && isCharacterBoundary(t, at + p.size())) return true;
    return false;
  }
  const icu::UnicodeString ns = normalized(s);
  const icu::UnicodeString np = normalized(probe);
  for (int32_t at = ns.indexOf(np); at >= 0; at = ns.indexOf(np, at + 1))
    if (isCharacterBoundary(ns, at) && isCharacterBoundary(ns, at + np.length())) return true;
  return false;
}

std::string canonicalKey(std::string_view s) {
  if (const CanonicalUtf8 key(s); key.ok()) return std::string(key.text());
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString u = toUnicode(s);
  // Most texts are already in the form: they come back without a round trip through ICU.
  if (nfc()->isNormalized(u, status) && U_SUCCESS(status)) return std::string(s);
  return toUtf8(normalized(s));
}

bool mayContainIgnoringCase(std::string_view s, std::string_view asciiProbe) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  if (asciiProbe.empty()) return !s.empty();
  // Found in any text, the probe is there; not found, only ASCII text is sure not to hold it.
  // Candidates are the places of the probe's first letter in either case, found with memchr.
  const char first = lower(asciiProbe.front());
  const char firstUpper = first >= 'a' && first <= 'z' ? static_cast<char>(first - ('a' - 'A')) : first;
  const std::size_t length = asciiProbe.size();
  if (length <= s.size()) {
    const char* const end = s.data() + (s.size() - length + 1);  // the last place a match can start, plus one
    for (const char* at = s.data(); at < end; ++at) {
      const auto* lowerAt = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(end - at)));
      const char* candidate = lowerAt ? lowerAt : end;
      if (firstUpper != first)
        if (const auto* upperAt =
                static_cast<const char*>(std::memchr(at, firstUpper, static_cast<std::size_t>(candidate - at))))
          candidate = upperAt;
      if (candidate == end) break;
      std::size_t k = 1;
      while (k < length && lower(candidate[k]) == lower(asciiProbe[k])) ++k;
      if (k == length) return true;
      at = candidate;
    }
  }
  return !isAscii(s);
}

bool isAscii(std::string_view s) {
  // Eight bytes at a time: most interface text is ASCII, and this test precedes most operations.
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

bool isWellFormedUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

bool contains(std::string_view s, std::string_view probe) {
  return !probe.empty() && s.find(probe) != std::string_view::npos;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

bool endsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

namespace {

template <typename Piece>
std::vector<Piece> splitInto(std::string_view s, std::string_view separator) {
  if (separator.empty()) return {Piece(s)};
  std::vector<Piece> out;
  std::size_t start = 0;
  for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, start)) {
    out.emplace_back(s.substr(start, at - start));
    start = at + separator.size();
  }
  out.emplace_back(s.substr(start));
  return out;
}

template <typename Pieces>
std::string joinPieces(const Pieces& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

}  // namespace

std::vector<std::string> split(std::string_view s, std::string_view separator) {
  return splitInto<std::string>(s, separator);
}

std::vector<std::string_view> splitViews(std::string_view s, std::string_view separator) {
  return splitInto<std::string_view>(s, separator);
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  return joinPieces(pieces, separator);
}

std::string joinViews(std::span<const std::string_view> pieces, std::string_view separator) {
  return joinPieces(pieces, separator);
}

std::optional<std::size_t> findFirst(std::string_view s, std::string_view probe) {
  if (probe.empty()) return std::nullopt;
  const std::size_t at = s.find(probe);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

std::optional<std::size_t> findLast(std::string_view s, std::string_view probe) {
  if (probe.empty()) return std::nullopt;
  const std::size_t at = s.rfind(probe);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, start)) {
    out.append(s.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(s.substr(start));
  return out;
}

std::string replaceAllCaseInsensitive(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty() || s.empty()) return std::string(s);
  const icu::RegexPattern* pattern = caseInsensitiveLiteral(from);
  if (!pattern) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(status));
  if (U_FAILURE(status)) {
    utext_close(ut);
    return std::string(s);
  }
  m->reset(ut);
  std::string out;
  std::size_t copied = 0;
  while (m->find(status) && U_SUCCESS(status)) {
    const auto begin = static_cast<std::size_t>(m->start64(status));
    const auto end = static_cast<std::size_t>(m->end64(status));
    out.append(s.substr(copied, begin - copied)).append(to);
    copied = end;
  }
  m.reset();
  utext_close(ut);
  out.append(s.substr(copied));
  return out;
}

std::optional<std::int64_t> parseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Accumulate as a negative number so the minimum value needs no special case.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const int digit = ch - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

bool isBlank(char32_t c) {
  if (c < 0x80) return c == U' ' || c == U'\t';  // the one ASCII space separator, and tab
  return c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85 || c == U' ') return true;
  if (c < 0x80) return false;
  return c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

bool isDecimalDigit(char32_t c) {
  return c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isLetter(char32_t c) { return c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0; }

bool isPunctuation(char32_t c) { return c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0; }

char32_t firstCodePoint(std::string_view s) {
  std::size_t i = 0;
  return nextCodePoint(s, i);
}

std::u32string toCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(nextCodePoint(s, i));
  return out;
}

std::string fromCodePoints(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    uint8_t buf[U8_MAX_LENGTH];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
  }
  return out;
}

}  // namespace text
