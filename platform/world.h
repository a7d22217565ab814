// The simulated desktop: what a world file describes, loaded into memory. The platform seams
// (accessibility, workspace, clock) answer from the world that is current for the process.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/audio_world.h"
#include "platform/value.h"

namespace platform {

// One attribute as the world gives it: a value, no value (JSON null), or a failing read.
struct Attribute {
  std::string_view name;  // the world keeps one copy of each attribute name
  std::optional<Value> value;
  ax::Error error = ax::Error::success;
};

struct Node {
  std::string name;  // how the journal names the element: its "$id", else "e<position>"
  std::vector<Attribute> attributes;
  bool dead = false;  // an element of a process that does not exist: every read fails

  const Attribute* find(std::string_view attribute) const {
    for (const Attribute& a : attributes)
      if (a.name == attribute) return &a;
    return nullptr;
  }
};

struct Application {
  workspace::RunningApplication info;
  ElementRef element = nullptr;
};

// A malformed world file; `what()` names the file and the place of the fault.
class WorldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class World {
 public:
  // Objects and arrays nest at most this deep in a world file. An element and its "AXChildren"
  // array take two levels, so element trees may be about 125,000 levels deep.
  static constexpr std::size_t kMaxNesting = 250'000;

  // Parses a world document. `source` names it in error messages (usually the file path). The
  // result depends on the text alone, so a changed file can simply be parsed again.
  static std::unique_ptr<World> parse(std::string_view json, std::string_view source);
  // The desktop without a world file: trusted, no applications, the real clock and zone.
  static std::unique_ptr<World> empty();

  // What the top-level sections of the file give, one member each: `now`, `timeZone`,
  // `timeScale`, `trusted`, `windowList`, `defaultBrowser`, `permissions`, `embeddingLanguages`,
  // `consent`, `audio`, `speech` and `temporaryFolder`, as platform/world_sections.def lists them.
#define WORLD_SECTION(key, Type, member, initial, reader) Type member = initial;
#include "platform/world_sections.def"
#undef WORLD_SECTION
  std::vector<Application> applications;

  const Application* findApplication(int pid) const;
  // The element of a pid without an application, made on first use and kept.
  ElementRef deadElement(int pid);

  // The element named `name` (its "$id", or "e<position>"), or null.
  ElementRef findElement(std::string_view name) const;
  std::size_t elementCount() const { return nodes_.size(); }

 private:
  friend class WorldLoader;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;  // attribute names
  std::deque<Node> nodes_;  // deque: element handles stay valid while nodes are added
  std::deque<Node> deadNodes_;
};

}  // namespace platform
