// The simulated desktop: what a world file describes, loaded into memory. The platform seams
// (accessibility, workspace, clock) answer from the world that is current for the process.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/utf8.h"
#include "platform/value.h"
#include "platform/workspace.h"

namespace platform {

// One attribute as the world gives it: a value, no value (JSON null), or a failing read.
struct Attribute {
  std::string name;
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
  // Parses a world document. `source` names it in error messages (usually the file path).
  static std::unique_ptr<World> parse(std::string_view json, std::string_view source);
  // The desktop without a world file: trusted, no applications, the real clock and zone.
  static std::unique_ptr<World> empty();

  std::optional<std::chrono::system_clock::time_point> now;
  std::string timeZone;
  bool trusted = true;
  std::vector<Application> applications;

  const Application* findApplication(int pid) const;
  // The element of a pid without an application, made on first use and kept.
  ElementRef deadElement(int pid);

  // The element named `name` (its "$id", or "e<position>"), or null.
  ElementRef findElement(std::string_view name) const;
  std::size_t elementCount() const { return nodes_.size(); }

 private:
  friend class WorldLoader;
  std::deque<Node> nodes_;  // deque: element handles stay valid while nodes are added
  std::deque<Node> deadNodes_;
};

}  // namespace platform
