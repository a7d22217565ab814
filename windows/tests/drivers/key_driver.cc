// Test driver: types keys into the session with SendInput, as a person would, from a script on
// standard input. One command a line; '#' starts a comment.
//   down KEY | up KEY     one key event
//   tap KEY MS            down, MS milliseconds, up
//   repeat KEY MS         key-downs every 100 ms for MS milliseconds, as the system's key repeat
//   wait MS
//   ready                 print "ready", once every command before it is done
// KEY is a name the gesture lines use (left_shift, caps_lock, ...) or a lower-case letter.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::map<std::string, WORD> kKeys = {
    {"left_shift", VK_LSHIFT},      {"right_shift", VK_RSHIFT}, {"left_control", VK_LCONTROL},
    {"right_control", VK_RCONTROL}, {"left_option", VK_LMENU},  {"right_option", VK_RMENU},
    {"left_command", VK_LWIN},      {"right_command", VK_RWIN}, {"caps_lock", VK_CAPITAL},
};

bool isExtended(WORD vk) { return vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN; }

bool send(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (isExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return SendInput(1, &input, sizeof input) == 1;
}

bool keyCode(const std::string& name, WORD& vk) {
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    vk = static_cast<WORD>('A' + (name[0] - 'a'));
    return true;
  }
  const auto found = kKeys.find(name);
  if (found == kKeys.end()) return false;
  vk = found->second;
  return true;
}

}  // namespace

int main() {
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string command, key;
    if (!(fields >> command)) continue;
    int ms = 0;
    WORD vk = 0;
    bool ok = true;
    if (command == "wait") {
      ok = static_cast<bool>(fields >> ms);
      if (ok) Sleep(static_cast<DWORD>(ms));
    } else if (command == "down" || command == "up") {
      ok = (fields >> key) && keyCode(key, vk) && send(vk, command == "up");
    } else if (command == "tap") {
      ok = (fields >> key >> ms) && keyCode(key, vk) && send(vk, /*up=*/false);
      if (ok) {
        Sleep(static_cast<DWORD>(ms));
        ok = send(vk, /*up=*/true);
      }
    } else if (command == "repeat") {
      ok = (fields >> key >> ms) && keyCode(key, vk);
      for (int t = 0; ok && t < ms; t += 100) {
        Sleep(100);
        ok = send(vk, /*up=*/false);
      }
    } else if (command == "ready") {
      std::printf("ready\n");
      std::fflush(stdout);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "key driver: line %d fails: %s\n", number, line.c_str());
      return 2;
    }
  }
  return 0;
}
