// Sentence-embedding seam: the platform's sentence-embedding model of a language, and the vector
// such a model gives for a text. The simulated models derive a vector from the words of the text
// and the letter triples within them, so texts that share words or word stems lie close together;
// the same text always gives the same vector.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::embedding {

// Values in every vector.
inline constexpr std::size_t kDimension = 512;

// Handle of one language's model.
struct Model {
  std::string language;
};

// The model for a language code such as "en", or none when the system has no model for it.
std::optional<Model> sentenceEmbedding(std::string_view language);

// The model's vector for the text: kDimension values of unit length. None when the text holds
// nothing the model reads, that is no letter and no digit.
std::optional<std::vector<double>> vector(const Model& model, std::string_view text);

}  // namespace platform::embedding
