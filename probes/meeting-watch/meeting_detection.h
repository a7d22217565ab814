// Meeting detection: whether a running web browser shows an online meeting, told from its window
// titles alone. The platform side gathers the titles of one browser (the window server's list,
// else the accessibility windows); the logic side lower-cases them and looks for the meeting
// services' title patterns, the first hit deciding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace probes::meeting_watch {

struct SupportedBrowser {
  std::string_view bundleIdentifier;
  std::string_view name;  // as reported
};

// The browsers watched, in the order they are tried: when two show a meeting at once, the
// earlier one is reported.
inline constexpr std::array<SupportedBrowser, 6> supportedBrowsers = {{
    {"com.google.Chrome", "Google Chrome"},
    {"com.apple.Safari", "Safari"},
    {"company.thebrowser.Browser", "Arc"},
    {"com.brave.Browser", "Brave Browser"},
    {"com.microsoft.edgemac", "Microsoft Edge"},
    {"org.mozilla.firefox", "Firefox"},
}};

struct TitlePattern {
  std::string_view pattern;  // as written; lower-cased when matched
  std::string_view platform;
};

// In order of precedence: the first pattern a title holds decides the platform.
inline constexpr std::array<TitlePattern, 20> meetingTitlePatterns = {{
    {"Google Meet", "Google Meet"},
    {"Meet -", "Google Meet"},
    {"Meet \u2013", "Google Meet"},
    {"Meet \u2014", "Google Meet"},
    {"meet.google.com", "Google Meet"},
    {"Zoom Meeting", "Zoom"},
    {"Zoom Webinar", "Zoom"},
    {"zoom.us", "Zoom"},
    {"Microsoft Teams", "Microsoft Teams"},
    {"teams.microsoft.com", "Microsoft Teams"},
    {"teams.live.com", "Microsoft Teams"},
    {"Webex", "Webex"},
    {"webex.com", "Webex"},
    {"Slack | Huddle", "Slack Huddle"},
    {"Whereby", "Whereby"},
    {"Gather", "Gather"},
    {"Discord", "Discord"},
    {"Around", "Around"},
    {"WhatsApp", "WhatsApp"},
    {"web.whatsapp.com", "WhatsApp"},
}};

struct DetectionResult {
  bool found = false;
  std::int32_t pid = 0;
  std::string browser;
  std::string platform;

  bool operator==(const DetectionResult&) const = default;
};

struct BrowserWindowTitles {
  std::vector<std::string> titles;  // front to back
  std::int32_t pid = 0;             // 0: the browser is not running
};

// The platform of the first pattern that the title holds, both lower-cased (a plain substring
// test, under canonical equivalence); none when it holds no pattern.
std::optional<std::string_view> meetingPlatform(std::string_view title);

// The titles of the first running application with exactly this bundle identifier: the names of
// its on-screen windows in the ordinary layer, from the window server; only when those give none,
// the titles of its accessibility windows.
BrowserWindowTitles getBrowserWindowTitles(std::string_view bundleIdentifier);

// One detection over the supported browsers in their order: the first browser with a title that
// holds a pattern, and that title's platform.
DetectionResult checkAllBrowsersForMeeting();

}  // namespace probes::meeting_watch
