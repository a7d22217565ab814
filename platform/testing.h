// Helpers for tests that run code against a world built in process.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace platform::testing {

// Installs the world parsed from `json` for the life of the object, then restores the previous
// one. A malformed document throws WorldError.
class ScopedWorld {
 public:
  explicit ScopedWorld(std::string_view json);
  ~ScopedWorld();
  ScopedWorld(const ScopedWorld&) = delete;
  ScopedWorld& operator=(const ScopedWorld&) = delete;

  World& world() { return *current_; }
  // The element whose "$id" is `id` (throws when there is none).
  ElementRef element(std::string_view id) const;

 private:
  World* current_;
  std::unique_ptr<World> previous_;
};

// Records the journal in memory for the life of the object.
class JournalCapture {
 public:
  JournalCapture() { journal::startCapture(); }
  ~JournalCapture() {
    if (!stopped_) journal::stopCapture();
  }
  JournalCapture(const JournalCapture&) = delete;
  JournalCapture& operator=(const JournalCapture&) = delete;
  std::vector<std::string> lines() {
    stopped_ = true;
    return journal::stopCapture();
  }

 private:
  bool stopped_ = false;
};

}  // namespace platform::testing
