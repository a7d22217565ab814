// The list command: the audio client processes of a browser, found by the browser's family.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio::process_audio_tap {

struct ProcessAudioInfo {
  std::int32_t pid = 0;
  std::optional<std::string> bundleID;
  std::string name;
  bool audioActive = false;
};

// "Chrome", "Safari", "Firefox", "Brave", "Edge", "Arc" or "Other", from the browser's bundle
// identifier: the first family with a keyword in it.
std::string browserFamily(std::string_view bundleIdentifier);

// Whether a process other than the browser itself belongs to the family.
bool joinsFamily(std::string_view family, const std::optional<std::string>& bundleID, std::string_view name);

// The browser's own process and every audio client of its family, in the platform's order.
// Problems are reported on standard error and give the list gathered so far.
std::vector<ProcessAudioInfo> getBrowserProcesses(std::int32_t browserPID);

// The list as pretty-printed JSON (no final line end); "bundleID" only when present.
std::optional<std::string> processListJSON(const std::vector<ProcessAudioInfo>& list);

}  // namespace audio::process_audio_tap
