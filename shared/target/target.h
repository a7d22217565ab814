// Opening what a program reads: the trust check, the application, its element, the enhanced
// interface and the window. Every accessibility reader and probe takes these steps, in this order,
// stopping at the first that fails; each passes its own choices and messages as data and decides
// itself how a failure is printed (an error record, an "ERROR: " line, nothing).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/workspace.h"
#include "shared/accessibility/accessors.h"
#include "shared/browsers/browser_table.h"

namespace target {

using accessibility::AXUIElementRef;
using platform::workspace::RunningApplication;

// The application by bundle identifier, compared exactly; with several, each is tried in turn
// over a fresh list of the running applications, and the first in list order wins.
struct BundleIdentifiers {
  std::vector<std::string> identifiers{};
};
// The browser of a key as typed (any letter case), through the browser table; the application
// is the browser's bundle identifier. An unknown key fails before the applications are asked for.
struct BrowserKey {
  std::string key{};
};
// A program's own rule over the running applications (by name, say).
using FindApplication = std::function<std::optional<RunningApplication>()>;

using ApplicationChoice = std::variant<BundleIdentifiers, BrowserKey, FindApplication>;

enum class WindowChoice {
  focused,                   // "AXFocusedWindow" only
  focusedElseFirst,          // else the first of "AXWindows"
  focusedElseMainElseFirst,  // else "AXMainWindow", else the first of "AXWindows"
};

enum class Failure { notTrusted, unknownBrowser, notRunning, noWindow };

// What a program reports for one failure: an error code and a message. In the message "{key}"
// stands for the browser key as typed, "{keys}" for the supported keys in order joined by ", "
// and "{browser}" for the browser's display name.
struct Report {
  std::string error{};
  std::string message{};
};

// "Unknown browser: '<key as typed>'. Supported: <sorted keys>", the report of most programs
// that take a browser key.
inline const Report kUnknownBrowser{"UnknownBrowser", "Unknown browser: '{key}'. Supported: {keys}"};

struct Reports {
  Report notTrusted{};
  Report unknownBrowser{};  // only with a browser key
  Report notRunning{};
  Report noWindow{};
};

struct Plan {
  ApplicationChoice application{};
  // Ask first whether the process is trusted (letting the system prompt). A program that reads
  // without asking sees its reads fail instead when it is not.
  bool checkTrust = true;
  // Switch the application's "AXEnhancedUserInterface" on (Chromium-based applications expose
  // their full tree only then); the outcome is ignored.
  bool enhancedInterface = true;
  WindowChoice window = WindowChoice::focusedElseFirst;
  Reports reports{};
};

struct Target {
  RunningApplication application{};
  AXUIElementRef applicationElement = nullptr;
  AXUIElementRef window = nullptr;
  std::optional<browsers::Browser> browser{};  // with a browser key
};

struct Opened {
  std::optional<Target> target;  // none when a step failed
  Failure failure{};             // with no target: the step that failed
  Report report;                 // with no target: the plan's report, placeholders filled in
};

// Asks whether the process is trusted (letting the system prompt) unless the plan says not to,
// finds the application, creates its element, switches the enhanced interface on when asked, and
// takes the window.
Opened openTarget(const Plan& plan);

// The steps on their own, for programs that take them differently.
std::optional<RunningApplication> findApplicationByBundleId(std::string_view identifier);
AXUIElementRef enhancedApplicationElement(int pid);
std::optional<AXUIElementRef> chooseWindow(AXUIElementRef application, WindowChoice choice);

}  // namespace target
