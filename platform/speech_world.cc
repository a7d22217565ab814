// The speech recogniser's section of the world file: "speech", the languages with a recogniser,
// its availability and the script of what it recognises.
#include "platform/world_section.h"

namespace platform::world_section {

void readSpeech(const Section& s, audio::Speech& out) {
  auto locales = [&](const Json& l) {
    if (!l.is_array()) s.fail("/locales", "must be an array of texts");
    out.locales.clear();
    for (std::size_t i = 0; i < l.size(); ++i) out.locales.push_back(s.text(l[i], "/locales/" + std::to_string(i)));
  };
  auto script = [&](const Json& list) {
    if (!list.is_array()) s.fail("/script", "must be an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/script/" + std::to_string(i);
      audio::ScriptEntry entry;
      s.members(list[i], at,
                {{"after", [&](const Json& v) { entry.after = s.number(v, at + "/after", 0, 1e9); }},
                 {"text", [&](const Json& v) { entry.text = s.text(v, at + "/text"); }},
                 {"isFinal", [&](const Json& v) { entry.isFinal = s.boolean(v, at + "/isFinal"); }},
                 {"error", [&](const Json& v) { entry.error = s.text(v, at + "/error"); }},
                 {"available", [&](const Json& v) { entry.available = s.boolean(v, at + "/available"); }}});
      out.script.push_back(std::move(entry));
    }
  };
  s.members(s.value(), "",
            {{"locales", locales},
             {"available", [&](const Json& v) { out.available = s.boolean(v, "/available"); }},
             {"script", script}});
}

}  // namespace platform::world_section
