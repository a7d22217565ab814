// Helpers for tests that run code against a world built in process: world documents built from
// small parts, the scoped world itself, and the journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace platform::testing {

// --- World documents, as JSON text ---

// A JSON string literal of `text`.
std::string jsonString(std::string_view text);

// A static text element with `value` as its "AXValue".
std::string staticText(std::string_view value);

// One running application.
struct App {
  int pid = 1;
  std::string bundleIdentifier{};  // empty: not given
  std::string localizedName{};     // empty: not given
  // The application element (JSON). When empty, an element is made from the two windows
  // members below if either is given; otherwise the application has no element.
  std::string element{};
  std::string focusedWindow{};         // the element's "AXFocusedWindow" (JSON)
  std::vector<std::string> windows{};  // the element's "AXWindows" (JSON each)

  std::string json() const;
};

// A whole world document.
struct Desktop {
  std::string now{};              // e.g. "2025-01-15T10:30:00.000Z"; empty: the real clock
  std::string timeZone{};         // empty: the process zone
  std::optional<bool> trusted{};  // none: not given (trusted)
  std::vector<App> applications{};

  std::string json() const;
};

// A world whose one application (pid 1) has `element` as its element.
std::string worldWithElement(std::string_view element);

// A world whose clock stands at `now` in the zone `timeZone`, with no applications.
std::string worldAt(std::string_view now, std::string_view timeZone);

// `leaf` at the bottom of a chain of `levels` groups ("AXRole" "AXGroup"), each the only child
// of the one above, so that the leaf lies `levels` below the top. The top group has "$id"
// `topId` unless that is empty; with no levels the chain is the leaf itself.
std::string nested(int levels, std::string_view leaf, std::string_view topId = "");

// --- Running code against a world ---

// Installs the world parsed from `json` for the life of the object, then restores the previous
// one. A malformed document throws WorldError.
class ScopedWorld {
 public:
  explicit ScopedWorld(std::string_view json);
  explicit ScopedWorld(const Desktop& desktop) : ScopedWorld(desktop.json()) {}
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

// The name the journal gives `element`: its "$id", else "e<position>".
const std::string& idOf(ElementRef element);

// What `body` writes on standard output, or on standard error, while it runs (testing.cc is the
// one place tests reach gtest's capture).
std::string stdoutOf(const std::function<void()>& body);
std::string stderrOf(const std::function<void()>& body);

// What `body` writes on standard output and on standard error while it runs.
struct Printed {
  std::string out, err;
};
Printed printedBy(const std::function<void()>& body);

// What `run` (a program's entry over its arguments) prints on standard output; its status is
// checked against `expectedStatus`.
template <class Run>
std::string runCapturing(Run&& run, const std::vector<std::string>& args, int expectedStatus = 0) {
  return stdoutOf([&] { EXPECT_EQ(run(args), expectedStatus); });
}

// The attributes read of the element named `element` (its "$id"), in journal order.
std::vector<std::string> attributesRead(const std::vector<std::string>& journal, std::string_view element);

}  // namespace platform::testing
