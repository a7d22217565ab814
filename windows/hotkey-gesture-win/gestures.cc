#include "windows/hotkey-gesture-win/gestures.h"

#include <cstdio>
#include <utility>

namespace wintools::hotkey_gesture {
namespace {

constexpr std::uint32_t kCapsLock = 0x14;

std::map<std::uint32_t, std::string> initKeys() {
  return {
      {0xA0, "left_shift"},    {0xA1, "right_shift"},   {0xA2, "left_control"},
      {0xA3, "right_control"}, {0xA4, "left_option"},   {0xA5, "right_option"},
      {0x5B, "left_command"},  {0x5C, "right_command"}, {kCapsLock, "caps_lock"},
  };
}

}  // namespace

const std::map<std::uint32_t, std::string>& keyNames() {
  static const std::map<std::uint32_t, std::string> names = initKeys();
  return names;
}

bool isModifierGestureKey(std::uint32_t vk) { return vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5); }

std::string formatEventLine(std::string_view event, std::string_view key, double duration) {
  const int eventLength = static_cast<int>(event.size());
  const int keyLength = static_cast<int>(key.size());
  auto print = [&](char* out, std::size_t size) {
    return duration >= 0 ? std::snprintf(out, size, "{\"event\":\"%.*s\",\"key\":\"%.*s\",\"duration\":%f}\n",
                                         eventLength, event.data(), keyLength, key.data(), duration)
                         : std::snprintf(out, size, "{\"event\":\"%.*s\",\"key\":\"%.*s\"}\n", eventLength,
                                         event.data(), keyLength, key.data());
  };
  char buffer[128];
  const int n = print(buffer, sizeof buffer);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  std::string line(static_cast<std::size_t>(n) + 1, '\0');
  print(line.data(), line.size());
  line.pop_back();
  return line;
}

GestureTracker::GestureTracker(Clock now, Writer write) : now_(std::move(now)), write_(std::move(write)) {}

void GestureTracker::onKeyEvent(KeyAction action, std::uint32_t vk) {
  if (action == KeyAction::down) {
    abortGestureOnOtherKeyPress(vk);
    handleKeyDown(vk);
  } else if (action == KeyAction::up) {
    handleKeyUp(vk);
  }
  checkHeldKeys();
  cleanupExpiredStates();
}

int GestureTracker::getElapsedMs(TimePoint timePoint) const {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now_() - timePoint).count());
}

void GestureTracker::logEvent(std::string_view name, std::uint32_t vk, double duration) {
  const auto key = keyNames().find(vk);
  if (key == keyNames().end()) return;
  write_(formatEventLine(name, key->second, duration));
}

void GestureTracker::abortGestureOnOtherKeyPress(std::uint32_t vk) {
  for (auto& [code, state] : keyStates_) {
    if (code == vk || !isModifierGestureKey(code)) continue;
    if (state.gestureState == 2) {
      state.gestureState = 0;
    } else if (state.gestureState == 3) {
      logEvent("tapandholdabort", code, -1);
      state.gestureState = 0;
    }
  }
}

void GestureTracker::handleKeyDown(std::uint32_t vk) {
  if (!keyNames().contains(vk)) return;
  KeyState& state = keyStates_[vk];
  if (state.isDown) return;  // the system's key repeat
  state.isDown = true;
  state.pressTime = now_();
  if (vk == kCapsLock) {
    state.recordingStarted = false;
    logEvent("key_pressed", vk, -1);
  }
  if (isModifierGestureKey(vk) && state.gestureState == 1)
    state.gestureState = getElapsedMs(state.lastReleaseTime) > DOUBLE_PRESS_WINDOW ? 0 : 2;
}

void GestureTracker::handleKeyUp(std::uint32_t vk) {
  if (!keyNames().contains(vk)) return;
  KeyState& state = keyStates_[vk];
  if (!state.isDown) return;  // a press the hook never saw
  state.isDown = false;
  const int held = getElapsedMs(state.pressTime);
  state.lastReleaseTime = now_();

  if (isModifierGestureKey(vk)) {
    switch (state.gestureState) {
      case 0:
        if (held < TAP_THRESHOLD) state.gestureState = 1;
        break;
      case 2:
        logEvent("doublepress", vk, -1);
        state.gestureState = 0;
        break;
      case 3:
        logEvent("tapandholdend", vk, getElapsedMs(state.pressTime) / 1000.0);
        state.gestureState = 0;
        break;
      default:
        break;
    }
  }
  if (vk == kCapsLock) {
    if (held >= RECORDING_THRESHOLD && state.recordingStarted) {
      logEvent("hold_with_recording", vk, held);
      logEvent("action_with_audio", vk, -1);
    } else if (held < SCREENSHOT_THRESHOLD) {
      logEvent("quick_tap", vk, held);
    } else {
      logEvent("hold_screenshot_only", vk, held);
      logEvent("action_screenshot_only", vk, -1);
    }
  }
}

void GestureTracker::checkHeldKeys() {
  for (auto& [code, state] : keyStates_) {
    if (!state.isDown) continue;
    if (isModifierGestureKey(code) && state.gestureState == 2 && getElapsedMs(state.pressTime) >= TAP_AND_HOLD_MIN) {
      logEvent("tapandholdstart", code, -1);
      state.gestureState = 3;
    } else if (code == kCapsLock && !state.recordingStarted) {
      const int held = getElapsedMs(state.pressTime);
      if (held >= RECORDING_THRESHOLD) {
        state.recordingStarted = true;
        logEvent("recording_started", code, held);
      }
    }
  }
}

void GestureTracker::cleanupExpiredStates() {
  for (auto& [code, state] : keyStates_)
    if (isModifierGestureKey(code) && state.gestureState == 1 &&
        getElapsedMs(state.lastReleaseTime) > DOUBLE_PRESS_WINDOW)
      state.gestureState = 0;
}

}  // namespace wintools::hotkey_gesture
