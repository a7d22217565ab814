// The speech recogniser's section of the world file: "speech", the languages with a recogniser,
// its availability and the script of what it recognises.
#include "platform/world_section.h"

namespace platform::world_section {

void readSpeech(const Section& s, audio::Speech& out) {
  const Json& v = s.object(s.value(), "");
  if (const Json* l = member(v, "locales")) {
    if (!l->is_array()) s.fail("/locales", "must be an array of texts");
    out.locales.clear();
    for (std::size_t i = 0; i < l->size(); ++i) out.locales.push_back(s.text((*l)[i], "/locales/" + std::to_string(i)));
  }
  if (const Json* a = member(v, "available")) out.available = s.boolean(*a, "/available");
  if (const Json* script = member(v, "script")) {
    if (!script->is_array()) s.fail("/script", "must be an array");
    for (std::size_t i = 0; i < script->size(); ++i) {
      const std::string at = "/script/" + std::to_string(i);
      const Json& e = s.object((*script)[i], at);
      audio::ScriptEntry entry;
      if (const Json* after = member(e, "after")) entry.after = s.number(*after, at + "/after", 0, 1e9);
      if (const Json* t = member(e, "text")) entry.text = s.text(*t, at + "/text");
      if (const Json* f = member(e, "isFinal")) entry.isFinal = s.boolean(*f, at + "/isFinal");
      if (const Json* error = member(e, "error")) entry.error = s.text(*error, at + "/error");
      if (const Json* a = member(e, "available")) entry.available = s.boolean(*a, at + "/available");
      out.script.push_back(std::move(entry));
    }
  }
}

}  // namespace platform::world_section
