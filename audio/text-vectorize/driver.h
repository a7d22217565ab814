// text-vectorize: the sentence embedding of the text on the command line (all arguments joined
// with blanks), printed as one pretty JSON record with the vector and its dimension, or with the
// reason why there is none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio::text_vectorize {

// The model reads at most this many user-perceived characters of the text.
inline constexpr std::size_t kMaxCharacters = 500;
inline constexpr std::string_view kDefaultLanguage = "en";

struct EmbeddingOutput {
  bool success = false;
  std::string text{};  // success: the text as embedded; failure: the whole input
  std::optional<std::vector<double>> vector{};
  std::optional<int> dimension{};
  std::optional<std::string> error{};
};

// The first kMaxCharacters user-perceived characters of the text (all of a shorter one).
std::string cutText(std::string_view text);

// The arguments after the program name, joined with one blank between each two.
std::string joinArguments(const std::vector<std::string>& args);

// The embedding of the text by the model of the language.
EmbeddingOutput embedSentence(std::string_view text, std::string_view language = kDefaultLanguage);

// The record as pretty JSON with sorted keys, absent members left out, the slash escaped; none
// when it cannot be encoded.
std::optional<std::string> outputDocument(const EmbeddingOutput& output);
// Writes the document and a line feed; nothing when it cannot be encoded.
void printJSON(const EmbeddingOutput& output);

std::string usageText();

// Without arguments: the usage, status 1. Otherwise the record of the joined text, status 0.
int run(const std::vector<std::string>& args);

}  // namespace audio::text_vectorize
