// Text operations with the semantics the readers are written against: full Unicode case mapping,
// user-perceived characters (extended grapheme clusters), canonical equivalence where asked, and
// literal substring tests. All texts are UTF-8 std::string; positions are byte offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Case mapping with the full Unicode mapping in the root locale (never the process locale).
std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);

// Trims blanks only: Unicode space separators (Zs) and tab. Line breaks at the ends stay.
std::string trimBlanks(std::string_view s);
// Trims white space and line breaks: Unicode Z, U+0009..U+000D and U+0085.
std::string trimWhitespaceAndNewlines(std::string_view s);
// Trims every code point of `set` (given as UTF-8) from both ends.
std::string trimCharacters(std::string_view s, std::string_view set);
// Trims punctuation (Unicode P*) and blanks (as trimBlanks) from both ends; line breaks stay.
std::string trimPunctuationAndBlanks(std::string_view s);
// Removes every occurrence of each code point of `set` (given as UTF-8), anywhere in the text.
std::string removeCharacters(std::string_view s, std::string_view set);

// Length and cuts in user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view s);
std::string prefixCharacters(std::string_view s, std::size_t n);     // the first n characters
std::string suffixCharacters(std::string_view s, std::size_t n);     // the last n characters
std::string dropFirstCharacters(std::string_view s, std::size_t n);  // all but the first n
std::string dropLastCharacters(std::string_view s, std::size_t n);   // all but the last n

// Tests under canonical equivalence ("é" composed equals "e" + U+0301). Prefix and suffix
// match whole characters only: "é" does not start with "e".
bool canonicallyEqual(std::string_view a, std::string_view b);
bool hasPrefixCanonical(std::string_view s, std::string_view prefix);
bool hasSuffixCanonical(std::string_view s, std::string_view suffix);
// Containment under canonical equivalence, matching whole characters only ("café" composed
// contains "e" + U+0301 at its end, "é" does not contain "e"). An empty probe is in no text.
bool containsCanonical(std::string_view s, std::string_view probe);
// The text in one canonical form (NFC): canonically equivalent texts give the same key, so a set
// of keys tells texts apart under canonical equivalence.
std::string canonicalKey(std::string_view s);

// Literal, case-sensitive byte tests. An empty probe never matches `contains`.
bool contains(std::string_view s, std::string_view probe);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);

// A quick test before a case-insensitive search for an ASCII literal: false only when no match
// can be in `s`, because `s` is ASCII and holds the literal in no letter case. Text with other
// characters gives true, since full case folding can match there ("ſ" matches "s").
bool mayContainIgnoringCase(std::string_view s, std::string_view asciiProbe);

// Splits at every occurrence of a non-empty separator, keeping empty pieces
// ("a,,b" -> "a", "", "b"; "" -> one empty piece).
std::vector<std::string> split(std::string_view s, std::string_view separator);
// The same pieces as views into `s`, for a caller that keeps only some of them.
std::vector<std::string_view> splitViews(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string joinViews(std::span<const std::string_view> pieces, std::string_view separator);

// Byte offset of the first / last literal occurrence of a non-empty probe.
std::optional<std::size_t> findFirst(std::string_view s, std::string_view probe);
std::optional<std::size_t> findLast(std::string_view s, std::string_view probe);

// Replaces every non-overlapping literal occurrence, scanning left to right.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// The same, matching `from` ignoring case (full case folding).
std::string replaceAllCaseInsensitive(std::string_view s, std::string_view from, std::string_view to);

// Strict decimal integer: optional '+' or '-', then one or more ASCII digits, nothing else,
// within the signed 64-bit range.
std::optional<std::int64_t> parseInteger(std::string_view s);

// Code point classes, for callers that scan text themselves.
bool isBlank(char32_t c);                // Zs or tab
bool isWhitespaceOrNewline(char32_t c);  // Z, U+0009..U+000D, U+0085
bool isDecimalDigit(char32_t c);         // Unicode Nd
bool isLetter(char32_t c);               // Unicode L*
bool isPunctuation(char32_t c);          // Unicode P*

// True when every byte is below 0x80: each byte is then one character of its own (but a carriage
// return before a line feed, which the two make together).
bool isAscii(std::string_view s);

// True when the bytes are well-formed UTF-8 (a document about to be written is checked with it).
bool isWellFormedUtf8(std::string_view s);

// The first code point of a non-empty text, as toCodePoints(s).front() gives it, without decoding
// the rest.
char32_t firstCodePoint(std::string_view s);

// Decodes UTF-8 into code points (input is always well-formed here; the loader mends it).
std::u32string toCodePoints(std::string_view s);
std::string fromCodePoints(std::u32string_view s);

}  // namespace text
