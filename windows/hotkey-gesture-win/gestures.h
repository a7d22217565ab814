// Gestures on the eight modifier keys and caps lock, judged from keyboard events alone: the
// program has no timer, so every threshold is checked when an event of any key arrives.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace wintools::hotkey_gesture {

inline constexpr int TAP_THRESHOLD = 300;         // a modifier released sooner was tapped
inline constexpr int DOUBLE_PRESS_WINDOW = 400;   // a tap is forgotten after this long
inline constexpr int TAP_AND_HOLD_MIN = 600;      // a second press held this long is a tap-and-hold
inline constexpr int SCREENSHOT_THRESHOLD = 500;  // caps lock released sooner is a quick tap
inline constexpr int RECORDING_THRESHOLD = 600;   // caps lock held this long starts recording

inline constexpr std::string_view kHookFailedLine = "{\"event\":\"error\",\"message\":\"Hook failed\"}\n";

using TimePoint = std::chrono::steady_clock::time_point;

struct KeyState {
  bool isDown = false;
  TimePoint pressTime{};
  TimePoint lastReleaseTime{};
  bool recordingStarted = false;  // caps lock: "recording_started" was reported for this press
  int gestureState = 0;           // modifiers: 0 idle, 1 tapped, 2 second press, 3 tap-and-hold
};

// The tracked keys by virtual-key code, with their names in the event lines.
const std::map<std::uint32_t, std::string>& keyNames();
bool isModifierGestureKey(std::uint32_t vk);

// One event line: with a duration when it is 0 or more, else without.
std::string formatEventLine(std::string_view event, std::string_view key, double duration);

enum class KeyAction { down, up, other };

class GestureTracker {
 public:
  using Clock = std::function<TimePoint()>;
  using Writer = std::function<void(std::string_view line)>;

  // `now` reads the monotonic clock; `write` receives each finished line and must deliver it at
  // once.
  GestureTracker(Clock now, Writer write);

  // One keyboard event of any key: its own press or release first, then the checks of held keys
  // and expired taps.
  void onKeyEvent(KeyAction action, std::uint32_t vk);

 private:
  void abortGestureOnOtherKeyPress(std::uint32_t vk);
  void handleKeyDown(std::uint32_t vk);
  void handleKeyUp(std::uint32_t vk);
  void checkHeldKeys();
  void cleanupExpiredStates();
  int getElapsedMs(TimePoint timePoint) const;
  void logEvent(std::string_view name, std::uint32_t vk, double duration);

  Clock now_;
  Writer write_;
  std::map<std::uint32_t, KeyState> keyStates_;
};

}  // namespace wintools::hotkey_gesture
