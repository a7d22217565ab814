// focus-watch-win: one event line for the foreground window at start, then one whenever the
// foreground window changes or any window's title changes.
#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <shlwapi.h>

#include <cstdint>
#include <string>

#include "windows/common/console.h"
#include "windows/focus-watch-win/focus_line.h"

namespace {

std::string wideStringToString(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The full path of the process's main executable. The buffer grows until the path fits, so long
// paths are not cut at the classic 260 units.
bool moduleFileName(HANDLE process, std::wstring& path) {
  constexpr DWORD kLongest = 32768;  // the longest path the system can name
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetModuleFileNameExW(process, nullptr, buffer.data(), size);
    if (length == 0) return false;
    // A result that fills the buffer may have been cut.
    if (length < size - 1 || size >= kLongest) {
      path.assign(buffer.c_str());
      return true;
    }
  }
}

void LogFocusedWindowInfo(HWND hwnd) {
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);

  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == 0) return;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (process == nullptr) return;

  wintools::focus_watch::WindowInfo window{"N/A", "N/A", pid, {}, reinterpret_cast<std::uintptr_t>(hwnd)};
  if (std::wstring path; moduleFileName(process, path)) {
    window.bundleId = wideStringToString(path);
    window.appName = wideStringToString(PathFindFileNameW(path.c_str()));
  }
  CloseHandle(process);

  window.windowTitle = wideStringToString(title);
  wintools::writeLine(stdout, wintools::focus_watch::focusChangeLine(window));
}

void CALLBACK WinEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD) {
  if (hwnd == nullptr) return;
  if (event == EVENT_SYSTEM_FOREGROUND || (event == EVENT_OBJECT_NAMECHANGE && idObject == OBJID_WINDOW))
    LogFocusedWindowInfo(hwnd);
}

}  // namespace

int main() {
  wintools::useBinaryConsole();
  constexpr DWORD kFlags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
  HWINEVENTHOOK foreground =
      SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, WinEventProc, 0, 0, kFlags);
  HWINEVENTHOOK nameChange =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, WinEventProc, 0, 0, kFlags);
  if (foreground == nullptr || nameChange == nullptr) {
    wintools::writeLine(stdout, wintools::focus_watch::kHookFailureLine);
    return 1;
  }

  if (HWND current = GetForegroundWindow()) LogFocusedWindowInfo(current);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  UnhookWinEvent(foreground);
  UnhookWinEvent(nameChange);
  return 0;
}
