// The sentenceEmbedding section of the world file: the languages that have a model.
#include "platform/world_section.h"

namespace platform::world_section {

void readSentenceEmbedding(const Section& section) {
  const Json& value = section.value();
  if (!value.is_object()) section.fail("", "must be an object");
  auto languages = value.find("languages");
  if (languages == value.end()) return;
  if (!languages->is_array()) section.fail("/languages", "must be an array of language codes");
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < languages->size(); ++i) {
    const Json& code = (*languages)[i];
    if (!code.is_string()) section.fail("/languages/" + std::to_string(i), "must be a language code");
    codes.push_back(code.get<std::string>());
  }
  section.world().embeddingLanguages = std::move(codes);
}

}  // namespace platform::world_section
