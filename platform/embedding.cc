#include "platform/embedding.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/desktop.h"

namespace platform::embedding {

namespace {

// A whole word says more about the meaning than one of its letter triples.
constexpr double kWordWeight = 2.0;
constexpr double kTripleWeight = 1.0;

// The words of the text, lower-cased and canonically composed (so that a letter with a combining
// mark equals its composed form): runs of letters and digits, with the marks that follow them.
std::vector<std::u32string> wordsOf(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString composed = nfc->normalize(s, status);
    if (U_SUCCESS(status)) s = composed;
  }
  std::vector<std::u32string> words;
  std::u32string word;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    i += U16_LENGTH(c);
    const bool part = u_isalpha(c) || u_isdigit(c) || (!word.empty() && (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0);
    if (part) {
      word.push_back(static_cast<char32_t>(c));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Adds one feature: its hash, with the model's language, seeds a pseudo-random direction that the
// feature adds to the vector. Texts that share features share those directions; the directions of
// different features are nearly orthogonal in this many dimensions.
void addFeature(std::vector<double>& v, std::string_view language, char kind, std::u32string_view feature,
                double weight) {
  std::uint64_t state = 14695981039346656037ULL;  // FNV-1a
  auto mix = [&state](unsigned char byte) {
    state ^= byte;
    state *= 1099511628211ULL;
  };
  for (char c : language) mix(static_cast<unsigned char>(c));
  mix(0);
  mix(static_cast<unsigned char>(kind));
  for (char32_t c : feature)
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>((c >> shift) & 0xFF));
  for (double& x : v) {
    // splitmix64, one value in [-1, 1) per dimension
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    x += weight * (static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0);
  }
}

}  // namespace

std::optional<Model> sentenceEmbedding(std::string_view language) {
  journal::Line("sentenceEmbedding").text("language", language).record();
  const auto& languages = currentWorld().embeddingLanguages;
  if (std::find(languages.begin(), languages.end(), language) == languages.end()) return std::nullopt;
  return Model{std::string(language)};
}

std::optional<std::vector<double>> vector(const Model& model, std::string_view text) {
  journal::Line("embeddingVector").text("language", model.language).text("text", text).record();
  std::vector<double> v(kDimension, 0.0);
  for (const std::u32string& word : wordsOf(text)) {
    addFeature(v, model.language, 'w', word, kWordWeight);
    const std::u32string marked = U"<" + word + U">";
    for (std::size_t i = 0; i + 3 <= marked.size(); ++i)
      addFeature(v, model.language, 't', std::u32string_view(marked).substr(i, 3), kTripleWeight);
  }
  double norm = 0;
  for (double x : v) norm += x * x;
  if (norm == 0) return std::nullopt;
  norm = std::sqrt(norm);
  for (double& x : v) x /= norm;
  return v;
}

}  // namespace platform::embedding
