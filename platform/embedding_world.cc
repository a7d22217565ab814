// The sentenceEmbedding section of the world file: the languages that have a model.
#include "platform/world_section.h"

namespace platform::world_section {

void readSentenceEmbedding(const Section& section, std::vector<std::string>& embeddingLanguages) {
  const Json* languages = member(section.object(section.value(), ""), "languages");
  if (!languages) return;
  if (!languages->is_array()) section.fail("/languages", "must be an array of language codes");
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < languages->size(); ++i) {
    const Json& code = (*languages)[i];
    if (!code.is_string()) section.fail("/languages/" + std::to_string(i), "must be a language code");
    codes.push_back(code.get<std::string>());
  }
  embeddingLanguages = std::move(codes);
}

}  // namespace platform::world_section
