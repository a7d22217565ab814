// Fuzz target of the world loader: any bytes either load or give a WorldError, never a crash,
// a hang or another exception, and a loaded world holds only live element handles.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/world.h"

namespace {

// Visits every element reachable from the applications and reads every attribute value, arrays
// included, without recursion; a dangling handle shows up under AddressSanitizer.
std::size_t touchEverything(const platform::World& world) {
  std::unordered_set<platform::ElementRef> seen;
  std::vector<platform::ElementRef> elements;
  std::vector<const platform::Value*> values;
  std::size_t bytes = 0;
  for (const platform::Application& app : world.applications)
    if (app.element && seen.insert(app.element).second) elements.push_back(app.element);
  while (!elements.empty()) {
    platform::ElementRef e = elements.back();
    elements.pop_back();
    bytes += e->name.size();
    for (const platform::Attribute& a : e->attributes) {
      bytes += a.name.size();
      if (a.value) values.push_back(&*a.value);
      while (!values.empty()) {
        const platform::Value* v = values.back();
        values.pop_back();
        if (const std::string* s = v->string()) bytes += s->size();
        if (const platform::ElementRef* ref = v->element()) {
          if (seen.insert(*ref).second) elements.push_back(*ref);
        }
        if (const platform::Array* array = v->array())
          for (const platform::Value& member : *array) values.push_back(&member);
      }
    }
  }
  return bytes + seen.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto world = platform::World::parse(text, "fuzz");
    volatile std::size_t sink = touchEverything(*world);
    (void)sink;
  } catch (const platform::WorldError&) {
  }
  return 0;
}
