// Inside platform/ only: how a top-level section of the world file is read. The loader streams
// "applications" itself; every other member that platform/world_sections.def lists reaches its
// reader as a small document, once the whole file has parsed, with the state it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "platform/json_stream.h"
#include "platform/world.h"

namespace platform::world_section {

using Json = json_stream::Json;

class Section {
 public:
  Section(const Json& value, std::string pointer, std::string_view source)
      : value_(value), pointer_(std::move(pointer)), source_(source) {}

  // The member's value, e.g. the object of "accessibility".
  const Json& value() const { return value_; }
  // Names the file in messages (usually its path): a path in the file is relative to its folder.
  std::string_view source() const { return source_; }

  // Names `pointer + below` in messages (below is "" or "/member..."): the file and the place,
  // e.g. "w.json: at /audio/tap".
  std::string place(std::string_view below) const {
    return std::string(source_) + ": at " + pointer_ + std::string(below);
  }
  // Stops loading: the file is malformed at `pointer + below`.
  [[noreturn]] void fail(std::string_view below, std::string_view what) const {
    throw WorldError(place(below) + ": " + std::string(what));
  }

  // The typed reads of a member's value `v` at `below`, each failing with what it must be.
  const Json& object(const Json& v, const std::string& below) const {
    if (!v.is_object()) fail(below, "must be an object");
    return v;
  }
  std::string text(const Json& v, const std::string& below) const {
    if (!v.is_string()) fail(below, "must be a text");
    return v.get<std::string>();
  }
  bool boolean(const Json& v, const std::string& below) const {
    if (!v.is_boolean()) fail(below, "must be true or false");
    return v.get<bool>();
  }
  // Reads the members of the object `v` at `below` in the order of the file, so that the first
  // fault in the file is the one reported: each member named in `read` goes to its reader, the
  // others are ignored.
  struct Member {
    std::string_view name;
    std::function<void(const Json&)> read;
  };
  void members(const Json& v, const std::string& below, std::initializer_list<Member> read) const {
    object(v, below);
    for (auto it = v.begin(); it != v.end(); ++it)
      for (const Member& m : read)
        if (it.key() == m.name) m.read(it.value());
  }
  // A number from `low` to `high`.
  double number(const Json& v, const std::string& below, double low, double high) const;
  // A whole number that `Int` holds.
  template <typename Int>
  Int integer(const Json& v, const std::string& below) const {
    constexpr auto low = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
    constexpr auto high = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= high) return static_cast<Int>(v.get<std::uint64_t>());
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= low && v.get<std::int64_t>() < 0)
      return static_cast<Int>(v.get<std::int64_t>());
    fail(below, "must be an integer in range");
  }

 private:
  const Json& value_;
  std::string pointer_;
  std::string_view source_;
};

// The member `name` of an object, or null.
inline const Json* member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// A number as messages write it ("0.001", "1000000").
std::string numberText(double n);

#define WORLD_SECTION(key, Type, member, initial, reader) void reader(const Section&, Type&);
#include "platform/world_sections.def"
#undef WORLD_SECTION

// The registration of a section: its member name, and the call that reads it into its place in
// the world.
struct Entry {
  std::string_view name;
  void (*read)(const Section&, World&);
};
inline constexpr Entry kSections[] = {
#define WORLD_SECTION(key, Type, member, initial, reader) \
  {key, [](const Section& s, World& w) { reader(s, w.member); }},
#include "platform/world_sections.def"
#undef WORLD_SECTION
};
inline constexpr std::size_t kSectionCount = std::size(kSections);

}  // namespace platform::world_section
