#include "windows/hotkey-gesture-win/gestures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace wintools::hotkey_gesture {
namespace {

// A script is "MS ACTION KEY" steps separated by ';': at MS milliseconds (from an instant well
// after the clock's zero) the key goes down ("down"), up ("up"), or something else happens to it
// ("other"). A down of a key that is already down is the system's key repeat.
const std::map<std::string, std::uint32_t> kCodes = {
    {"left_shift", 0xA0},   {"right_shift", 0xA1},
    {"left_control", 0xA2}, {"right_control", 0xA3},
    {"left_option", 0xA4},  {"right_option", 0xA5},
    {"left_command", 0x5B}, {"right_command", 0x5C},
    {"caps_lock", 0x14},    {"a", 0x41},
    {"shift", 0x10},
};

std::vector<std::string> run(const std::string& script) {
  const TimePoint start = TimePoint{} + std::chrono::hours(5);
  TimePoint now = start;
  std::vector<std::string> lines;
  GestureTracker tracker([&] { return now; }, [&](std::string_view line) { lines.emplace_back(line); });
  std::istringstream steps(script);
  std::string step;
  while (std::getline(steps, step, ';')) {
    std::istringstream fields(step);
    int at = 0;
    std::string action, key;
    fields >> at >> action >> key;
    now = start + std::chrono::milliseconds(at);
    const KeyAction kind = action == "down" ? KeyAction::down : action == "up" ? KeyAction::up : KeyAction::other;
    tracker.onKeyEvent(kind, kCodes.at(key));
  }
  return lines;
}

struct Case {
  const char* name;
  const char* script;
  std::vector<std::string> lines;
};

const Case kModifierCases[] = {
    {"a double press reports at the second release only",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 300 up left_shift",
     {R"({"event":"doublepress","key":"left_shift"})"}},
    {"a 299 ms press is a tap",
     "0 down left_control; 299 up left_control; 399 down left_control; 450 up left_control",
     {R"({"event":"doublepress","key":"left_control"})"}},
    {"a 300 ms press is no tap",
     "0 down left_control; 300 up left_control; 350 down left_control; 400 up left_control",
     {}},
    {"a second press 400 ms after the tap still counts",
     "0 down right_option; 100 up right_option; 500 down right_option; 550 up right_option",
     {R"({"event":"doublepress","key":"right_option"})"}},
    {"a second press 401 ms after the tap starts over",
     "0 down right_option; 100 up right_option; 501 down right_option; 550 up right_option",
     {}},
    {"a tap expires at any event more than 400 ms after it",
     "0 down left_command; 100 up left_command; 501 down a; 502 up a; 503 down left_command; 550 up left_command",
     {}},
    {"a second press seen held 600 ms becomes a tap-and-hold; its end counts from the second press",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 700 down left_shift; 800 down left_shift; "
     "900 down left_shift; 1434 up left_shift",
     {R"({"event":"tapandholdstart","key":"left_shift"})",
      R"({"event":"tapandholdend","key":"left_shift","duration":1.234000})"}},
    {"599 ms is not yet a tap-and-hold",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 799 down left_shift; 850 up left_shift",
     {R"({"event":"doublepress","key":"left_shift"})"}},
    {"a long second press without events in between is a double press",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 2000 up left_shift",
     {R"({"event":"doublepress","key":"left_shift"})"}},
    {"the hold is judged at any key's event, and its end has at most three decimals",
     "0 down right_control; 50 up right_control; 100 down right_control; 700 other a; 945 up right_control",
     {R"({"event":"tapandholdstart","key":"right_control"})",
      R"({"event":"tapandholdend","key":"right_control","duration":0.845000})"}},
    {"another key's press cancels a second press silently",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 250 down a; 260 up a; 300 up left_shift",
     {}},
    {"another key's press aborts a tap-and-hold; the later release says nothing",
     "0 down left_shift; 100 up left_shift; 200 down left_shift; 800 down left_shift; 900 down a; 950 up a; "
     "1000 up left_shift",
     {R"({"event":"tapandholdstart","key":"left_shift"})", R"({"event":"tapandholdabort","key":"left_shift"})"}},
    {"another key's release does not abort",
     "0 down a; 10 down left_shift; 100 up left_shift; 200 down left_shift; 800 up a; 900 up left_shift",
     {R"({"event":"tapandholdstart","key":"left_shift"})",
      R"({"event":"tapandholdend","key":"left_shift","duration":0.700000})"}},
    {"other keys between the tap and the second press keep the tap",
     "0 down left_shift; 100 up left_shift; 150 down a; 180 up a; 250 down left_shift; 300 up left_shift",
     {R"({"event":"doublepress","key":"left_shift"})"}},
    {"each key has its own state",
     "0 down left_shift; 100 up left_shift; 200 down right_shift; 300 up right_shift",
     {}},
    {"the generic shift code is not tracked", "0 down shift; 100 up shift; 200 down shift; 300 up shift", {}},
    {"a release without a seen press is ignored", "0 up left_shift; 100 down left_shift; 200 up left_shift", {}},
    {"after a double press the key is idle again",
     "0 down left_shift; 50 up left_shift; 100 down left_shift; 150 up left_shift; 200 down left_shift; "
     "250 up left_shift",
     {R"({"event":"doublepress","key":"left_shift"})"}},
};

const Case kCapsLockCases[] = {
    {"a release 499 ms after the press is a quick tap",
     "0 down caps_lock; 499 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"quick_tap","key":"caps_lock","duration":499.000000})"}},
    {"a release after 500 ms is a screenshot-only hold",
     "0 down caps_lock; 500 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"hold_screenshot_only","key":"caps_lock","duration":500.000000})",
      R"({"event":"action_screenshot_only","key":"caps_lock"})"}},
    {"held with events, recording starts once and the release reports it",
     "0 down caps_lock; 300 down caps_lock; 612 down caps_lock; 700 down caps_lock; 900 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"recording_started","key":"caps_lock","duration":612.000000})",
      R"({"event":"hold_with_recording","key":"caps_lock","duration":900.000000})",
      R"({"event":"action_with_audio","key":"caps_lock"})"}},
    {"held as long without any event, it is a screenshot-only hold",
     "0 down caps_lock; 900 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"hold_screenshot_only","key":"caps_lock","duration":900.000000})",
      R"({"event":"action_screenshot_only","key":"caps_lock"})"}},
    {"another key's event or a non-key message starts recording too",
     "0 down caps_lock; 650 other a; 700 down a; 710 up a; 800 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"recording_started","key":"caps_lock","duration":650.000000})",
      R"({"event":"hold_with_recording","key":"caps_lock","duration":800.000000})",
      R"({"event":"action_with_audio","key":"caps_lock"})"}},
    {"each press starts without recording",
     "0 down caps_lock; 700 down caps_lock; 800 up caps_lock; 1000 down caps_lock; 1700 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"recording_started","key":"caps_lock","duration":700.000000})",
      R"({"event":"hold_with_recording","key":"caps_lock","duration":800.000000})",
      R"({"event":"action_with_audio","key":"caps_lock"})", R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"hold_screenshot_only","key":"caps_lock","duration":700.000000})",
      R"({"event":"action_screenshot_only","key":"caps_lock"})"}},
    {"key repeat reports the press once",
     "0 down caps_lock; 30 down caps_lock; 60 down caps_lock; 100 up caps_lock",
     {R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"quick_tap","key":"caps_lock","duration":100.000000})"}},
    {"a release without a seen press is ignored", "0 up caps_lock", {}},
    {"caps lock aborts a tap-and-hold before its own press is reported",
     "0 down left_option; 100 up left_option; 200 down left_option; 800 down left_option; 900 down caps_lock; "
     "950 up caps_lock; 1000 up left_option",
     {R"({"event":"tapandholdstart","key":"left_option"})", R"({"event":"tapandholdabort","key":"left_option"})",
      R"({"event":"key_pressed","key":"caps_lock"})",
      R"({"event":"quick_tap","key":"caps_lock","duration":50.000000})"}},
    {"caps lock and a modifier gesture side by side",
     "0 down caps_lock; 10 up caps_lock; 20 down right_command; 70 up right_command; 120 down right_command; "
     "170 up right_command",
     {R"({"event":"key_pressed","key":"caps_lock"})", R"({"event":"quick_tap","key":"caps_lock","duration":10.000000})",
      R"({"event":"doublepress","key":"right_command"})"}},
};

TEST(GestureTrackerTest, ModifierGestures) {
  for (const Case& c : kModifierCases) {
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(line + "\n");
    EXPECT_EQ(run(c.script), expected) << c.name;
  }
}

TEST(GestureTrackerTest, CapsLock) {
  for (const Case& c : kCapsLockCases) {
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(line + "\n");
    EXPECT_EQ(run(c.script), expected) << c.name;
  }
}

TEST(GestureTrackerTest, EveryModifierHasItsName) {
  const char* names[] = {"left_shift",  "right_shift",  "left_control", "right_control",
                         "left_option", "right_option", "left_command", "right_command"};
  for (const char* name : names) {
    const std::string key = name;
    EXPECT_EQ(run("0 down " + key + "; 50 up " + key + "; 100 down " + key + "; 150 up " + key),
              std::vector<std::string>{R"({"event":"doublepress","key":")" + key + "\"}\n"});
  }
}

TEST(FormatEventLineTest, LongDurationsAreWrittenWhole) {
  EXPECT_EQ(formatEventLine("hold_screenshot_only", "caps_lock", 2147483647),
            "{\"event\":\"hold_screenshot_only\",\"key\":\"caps_lock\",\"duration\":2147483647.000000}\n");
  EXPECT_EQ(formatEventLine("tapandholdend", "right_command", 1e20),
            "{\"event\":\"tapandholdend\",\"key\":\"right_command\",\"duration\":100000000000000000000.000000}\n");
}

}  // namespace
}  // namespace wintools::hotkey_gesture
