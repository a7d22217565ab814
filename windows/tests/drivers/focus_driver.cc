// Test driver: makes windows, moves the focus and changes titles, from a script on standard
// input, and raises the accessibility events a desktop raises for those changes. One command a
// line:
//   window NAME TITLE         a shown top-level window
//   child NAME PARENT TITLE   a child window of PARENT
//   foreground NAME           bring NAME to the front and raise the foreground event
//   title NAME TITLE          set NAME's title and raise the name-change event
//   notify EVENT NAME OBJECT  raise an event (numbers) for NAME without changing anything
//   ready                     print "ready"
// TITLE runs to the end of the line, UTF-8, with the escapes \t \n \r \" \\ \xHH and
// {TEXTxCOUNT} for TEXT COUNT times. Standard output gets, as the script goes:
//   pid PID | exe PATH | hwnd NAME HANDLE | ready
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::wstring toWide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string toUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      const std::size_t x = close == std::string::npos ? close : text.rfind('x', close);
      if (x != std::string::npos && x > i + 1 && x + 1 < close &&
          text.find_first_not_of("0123456789", x + 1) == close) {
        const std::string unit = text.substr(i + 1, x - i - 1);
        for (unsigned long n = std::stoul(text.substr(x + 1, close - x - 1)); n > 0; --n) out += unit;
        i = close;
        continue;
      }
    }
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (const char c = text[++i]) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x':
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default:
        out += c;
    }
  }
  return out;
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Raises an event. Wine tells a thread which hooks exist when it hands it a message, and skips
// events for which the thread knows no hook: so the thread first gets a message of its own.
void raise(DWORD event, HWND window, LONG object) {
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  pump();
  NotifyWinEvent(event, window, object, CHILDID_SELF);
}

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string restOf(std::istringstream& fields) {
  std::string rest;
  std::getline(fields >> std::ws, rest);
  return unescape(rest);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // bare line feeds, for the runner's line matching
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"FocusDriverWindow";
  RegisterClassW(&windowClass);

  say("pid " + std::to_string(GetCurrentProcessId()));
  std::wstring exe(32768, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  say("exe " + toUtf8(exe));

  std::map<std::string, HWND> windows;
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string command, name;
    if (!(fields >> command) || command[0] == '#') continue;
    bool ok = true;
    if (command == "window" || command == "child") {
      std::string parentName;
      ok = static_cast<bool>(fields >> name);
      if (command == "child") ok = ok && (fields >> parentName) && windows.contains(parentName);
      const std::wstring title = toWide(restOf(fields));
      HWND parent = command == "child" ? windows[parentName] : nullptr;
      HWND window = ok ? CreateWindowExW(0, windowClass.lpszClassName, title.c_str(),
                                         parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW, 20, 20, 300, 200, parent,
                                         nullptr, windowClass.hInstance, nullptr)
                       : nullptr;
      ok = window != nullptr;
      if (ok) {
        if (!parent) ShowWindow(window, SW_SHOW);
        windows[name] = window;
        say("hwnd " + name + " " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));
      }
    } else if (command == "foreground") {
      ok = (fields >> name) && windows.contains(name);
      if (ok) {
        SetForegroundWindow(windows[name]);
        raise(EVENT_SYSTEM_FOREGROUND, windows[name], OBJID_WINDOW);
      }
    } else if (command == "title") {
      ok = (fields >> name) && windows.contains(name);
      if (ok) {
        SetWindowTextW(windows[name], toWide(restOf(fields)).c_str());
        raise(EVENT_OBJECT_NAMECHANGE, windows[name], OBJID_WINDOW);
      }
    } else if (command == "notify") {
      DWORD event = 0;
      LONG object = 0;
      ok = (fields >> event >> name >> object) && windows.contains(name);
      if (ok) raise(event, windows[name], object);
    } else if (command == "ready") {
      say("ready");
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "focus driver: line %d fails: %s\n", number, line.c_str());
      return 2;
    }
    pump();
  }
  return 0;
}
