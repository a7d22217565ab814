// Inside platform/ only: how a top-level section of the world file is read. The loader streams
// "applications" itself; every other member listed in world_sections.def reaches its reader as a
// small document, after the whole file has parsed.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/world.h"

namespace platform::world_section {

using Json = nlohmann::ordered_json;

class Section {
 public:
  Section(const Json& value, std::string pointer, std::string_view source, World& world)
      : value_(value), pointer_(std::move(pointer)), source_(source), world_(world) {}

  // The member's value, e.g. the object of "accessibility".
  const Json& value() const { return value_; }
  // Where the value stands in the file, e.g. "/accessibility".
  const std::string& pointer() const { return pointer_; }
  World& world() const { return world_; }
  // Names the file in messages (usually its path): a path in the file is relative to its folder.
  std::string_view source() const { return source_; }

  // Names `pointer() + below` in messages (below is "" or "/member..."): the file and the place,
  // e.g. "w.json: at /audio/tap".
  std::string place(std::string_view below) const {
    return std::string(source_) + ": at " + pointer_ + std::string(below);
  }
  // Stops loading: the file is malformed at `pointer() + below`.
  [[noreturn]] void fail(std::string_view below, std::string_view what) const {
    throw WorldError(place(below) + ": " + std::string(what));
  }

 private:
  const Json& value_;
  std::string pointer_;
  std::string_view source_;
  World& world_;
};

using Reader = void (*)(const Section&);

#define WORLD_SECTION(name, reader) void reader(const Section&);
#include "platform/world_sections.def"
#undef WORLD_SECTION

}  // namespace platform::world_section
