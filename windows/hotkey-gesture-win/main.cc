// hotkey-gesture-win: reports gestures on the modifier keys and caps lock, seen through a
// system-wide low-level keyboard hook, as JSON lines. Every key is passed on unchanged.
#include <windows.h>

#include <chrono>

#include "windows/common/console.h"
#include "windows/hotkey-gesture-win/gestures.h"

namespace {

using wintools::hotkey_gesture::GestureTracker;
using wintools::hotkey_gesture::KeyAction;

HHOOK g_hook = nullptr;

GestureTracker& tracker() {
  static GestureTracker instance([] { return std::chrono::steady_clock::now(); },
                                 [](std::string_view line) { wintools::writeLine(stdout, line); });
  return instance;
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION) return CallNextHookEx(g_hook, code, wParam, lParam);
  const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  const KeyAction action = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN ? KeyAction::down
                           : wParam == WM_KEYUP || wParam == WM_SYSKEYUP   ? KeyAction::up
                                                                           : KeyAction::other;
  tracker().onKeyEvent(action, static_cast<std::uint32_t>(record->vkCode));
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

int main() {
  wintools::useBinaryConsole();
  tracker();  // built before the hook can call it
  g_hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleA(nullptr), 0);
  if (g_hook == nullptr) {
    wintools::writeLine(stdout, wintools::hotkey_gesture::kHookFailedLine);
    return 1;
  }
  std::fflush(stdout);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  UnhookWindowsHookEx(g_hook);
  return 0;
}
