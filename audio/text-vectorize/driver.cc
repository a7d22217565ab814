#include "audio/text-vectorize/driver.h"

#include "platform/embedding.h"
#include "shared/json/writer.h"
#include "shared/program/output.h"
#include "shared/text/text.h"

namespace audio::text_vectorize {

std::string cutText(std::string_view text) { return text::prefixCharacters(text, kMaxCharacters); }

std::string joinArguments(const std::vector<std::string>& args) {
  return args.size() < 2 ? std::string() : text::join({args.begin() + 1, args.end()}, " ");
}

EmbeddingOutput embedSentence(std::string_view text, std::string_view language) {
  const auto model = platform::embedding::sentenceEmbedding(language);
  if (!model)
    return {.text = std::string(text),
            .error = "Failed to load sentence embedding model for language: " + std::string(language)};
  std::string cut = cutText(text);
  auto vector = platform::embedding::vector(*model, cut);
  if (!vector)
    return {.text = std::string(text),
            .error = "Failed to generate embedding vector. Text may be too long or contain unsupported characters."};
  const int dimension = static_cast<int>(vector->size());
  return {.success = true, .text = std::move(cut), .vector = std::move(vector), .dimension = dimension};
}

std::optional<std::string> outputDocument(const EmbeddingOutput& output) {
  json::Value record = json::Value::object({{"success", output.success}, {"text", output.text}});
  if (output.vector) record["vector"] = *output.vector;
  if (output.dimension) record["dimension"] = *output.dimension;
  if (output.error) record["error"] = *output.error;
  return json::writePretty(record, json::Keys::sorted, json::Slash::escaped);
}

void printJSON(const EmbeddingOutput& output) {
  if (auto document = outputDocument(output)) program::writeStdout(*document + "\n");
}

std::string usageText() {
  return "Usage: text-vectorize \"<text to embed>\"\n"
         "Output: JSON with 512-dimension embedding vector\n";
}

int run(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    program::writeStdout(usageText());
    return 1;
  }
  printJSON(embedSentence(joinArguments(args)));
  return 0;
}

}  // namespace audio::text_vectorize
