#include "probes/meeting-watch/meeting_detection.h"

#include <cmath>
#include <limits>
#include <variant>

#include "platform/accessibility.h"
#include "platform/window_list.h"
#include "platform/workspace.h"
#include "shared/accessibility/accessors.h"
#include "shared/text/text.h"

namespace probes::meeting_watch {

namespace {

using platform::window_list::InfoValue;
using platform::window_list::WindowInfo;

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The patterns lower-cased once: they never change.
const std::array<std::string, meetingTitlePatterns.size()>& lowercasedPatterns() {
  static const auto patterns = [] {
    std::array<std::string, meetingTitlePatterns.size()> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = text::lowercased(meetingTitlePatterns[i].pattern);
    return out;
  }();
  return patterns;
}

// A member that is a number holding a whole value within [low, high].
std::optional<std::int64_t> wholeNumber(const WindowInfo& window, std::string_view key, std::int64_t low,
                                        std::int64_t high) {
  const InfoValue* value = window.find(key);
  const double* number = value ? std::get_if<double>(value) : nullptr;
  if (!number || std::trunc(*number) != *number || *number < static_cast<double>(low) ||
      *number > static_cast<double>(high))
    return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

std::vector<std::string> windowServerTitles(std::int32_t pid) {
  std::vector<std::string> titles;
  const auto windows = platform::window_list::copyWindowInfo(platform::window_list::kOnScreenOnly |
                                                             platform::window_list::kExcludeDesktopElements);
  if (!windows) return titles;
  constexpr auto kInt32Min = std::numeric_limits<std::int32_t>::min();
  constexpr auto kInt32Max = std::numeric_limits<std::int32_t>::max();
  for (const WindowInfo& window : *windows) {
    if (wholeNumber(window, "kCGWindowOwnerPID", kInt32Min, kInt32Max) != pid) continue;
    // A window without a layer counts as below the ordinary one.
    const std::int64_t layer = wholeNumber(window, "kCGWindowLayer", std::numeric_limits<std::int64_t>::min() / 2,
                                           std::numeric_limits<std::int64_t>::max() / 2)
                                   .value_or(-1);
    if (layer != 0) continue;
    const InfoValue* name = window.find("kCGWindowName");
    const std::string* title = name ? std::get_if<std::string>(name) : nullptr;
    if (title && !title->empty()) titles.push_back(*title);
  }
  return titles;
}

std::vector<std::string> accessibilityTitles(std::int32_t pid) {
  std::vector<std::string> titles;
  const auto windows = accessibility::getWindows(platform::ax::createApplication(pid));
  if (!windows) return titles;
  for (accessibility::AXUIElementRef window : *windows)
    if (auto title = accessibility::getTitle(window); title && !title->empty()) titles.push_back(std::move(*title));
  return titles;
}

}  // namespace

std::optional<std::string_view> meetingPlatform(std::string_view title) {
  const std::string lowered = text::lowercased(title);
  // An ASCII title is in canonical form and every position is a character boundary there, so the
  // byte search is the whole test. Otherwise a pattern can only be held where the title's
  // canonical form holds its bytes: the full test runs only for those candidates.
  const bool ascii = isAscii(lowered);
  const std::string canonical = ascii ? std::string() : text::canonicalKey(lowered);
  const auto& patterns = lowercasedPatterns();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const bool holds = ascii ? text::contains(lowered, patterns[i])
                             : text::contains(canonical, patterns[i]) && text::containsCanonical(lowered, patterns[i]);
    if (holds) return meetingTitlePatterns[i].platform;
  }
  return std::nullopt;
}

BrowserWindowTitles getBrowserWindowTitles(std::string_view bundleIdentifier) {
  BrowserWindowTitles result;
  bool running = false;
  for (const auto& app : platform::workspace::runningApplications()) {
    if (app.bundleIdentifier && *app.bundleIdentifier == bundleIdentifier) {
      result.pid = app.pid;
      running = true;
      break;
    }
  }
  if (!running) return result;
  result.titles = windowServerTitles(result.pid);
  if (result.titles.empty()) result.titles = accessibilityTitles(result.pid);
  return result;
}

DetectionResult checkAllBrowsersForMeeting() {
  for (const SupportedBrowser& browser : supportedBrowsers) {
    const BrowserWindowTitles windows = getBrowserWindowTitles(browser.bundleIdentifier);
    for (const std::string& title : windows.titles)
      if (const auto platform = meetingPlatform(title))
        return {true, windows.pid, std::string(browser.name), std::string(*platform)};
  }
  return {};
}

}  // namespace probes::meeting_watch
