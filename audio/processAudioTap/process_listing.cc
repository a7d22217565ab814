#include "audio/processAudioTap/process_listing.h"

#include <array>

#include "audio/common/standard_error.h"
#include "audio/processAudioTap/audio_objects.h"
#include "shared/json/writer.h"

namespace audio::process_audio_tap {

namespace {

struct Family {
  std::string_view name;
  std::array<std::string_view, 2> chosenBy;    // in the browser's bundle identifier
  std::array<std::string_view, 2> bundleKeys;  // in a process's bundle identifier
  std::array<std::string_view, 2> nameKeys;    // in a process's name
};

constexpr std::array<Family, 6> kFamilies = {{
    {"Chrome", {"chrome", "Chrome"}, {"chrome", "Chrome"}, {"Chrome", "chrome"}},
    {"Safari", {"safari", "Safari"}, {"safari", "Safari"}, {"Safari", "safari"}},
    {"Firefox", {"firefox", "Firefox"}, {"firefox", "Firefox"}, {"Firefox", "firefox"}},
    {"Brave", {"brave", "Brave"}, {"brave", "Brave"}, {"Brave", "brave"}},
    {"Edge", {"edge", "Edge"}, {"edge", "Edge"}, {"Edge", "edge"}},
    {"Arc", {"arc", "Browser"}, {"Browser", "arc"}, {"Arc", "Browser"}},
}};

bool containsAny(std::string_view text, const std::array<std::string_view, 2>& keys) {
  return text.find(keys[0]) != std::string_view::npos || text.find(keys[1]) != std::string_view::npos;
}

}  // namespace

std::string browserFamily(std::string_view bundleIdentifier) {
  for (const Family& f : kFamilies)
    if (containsAny(bundleIdentifier, f.chosenBy)) return std::string(f.name);
  return "Other";
}

bool joinsFamily(std::string_view family, const std::optional<std::string>& bundleID, std::string_view name) {
  if (!bundleID) return false;
  for (const Family& f : kFamilies)
    if (f.name == family) return containsAny(*bundleID, f.bundleKeys) || containsAny(name, f.nameKeys);
  return false;
}

std::vector<ProcessAudioInfo> getBrowserProcesses(std::int32_t browserPID) {
  std::vector<ProcessAudioInfo> result;
  std::vector<AudioObjectID> objects;
  try {
    objects = AudioObjectID::readProcessList();
  } catch (const AudioError& e) {
    writeErrorLine("Error getting process list: " + e.description());
    return result;
  }
  std::optional<std::string> browserBundle;
  if (auto browser = AudioObjectID::translatePIDToObjectID(browserPID)) browserBundle = browser->readBundleID();
  if (!browserBundle) {
    writeErrorLine("Failed to get browser bundle ID for PID: " + std::to_string(browserPID));
    return result;
  }
  writeErrorLine("Browser PID: " + std::to_string(browserPID) + ", Bundle ID: " + *browserBundle);
  const std::string family = browserFamily(*browserBundle);
  writeErrorLine("Browser family: " + family);

  for (AudioObjectID object : objects) {
    const std::optional<std::int32_t> pid = object.readPID();
    if (!pid) continue;
    ProcessAudioInfo info;
    info.pid = *pid;
    info.bundleID = object.readBundleID();
    info.audioActive = object.readIsRunning();
    info.name = getProcessName(*pid).value_or("Unknown");
    const bool belongs = *pid == browserPID || (family != "Other" && joinsFamily(family, info.bundleID, info.name));
    if (!belongs) continue;
    writeErrorLine("Including process: PID=" + std::to_string(info.pid) + ", Name=" + info.name + ", BundleID=" +
                   info.bundleID.value_or("nil") + ", AudioActive=" + (info.audioActive ? "true" : "false"));
    result.push_back(std::move(info));
  }
  writeErrorLine("Total processes found: " + std::to_string(result.size()));
  return result;
}

std::optional<std::string> processListJSON(const std::vector<ProcessAudioInfo>& list) {
  json::Value array = json::Value::array();
  for (const ProcessAudioInfo& info : list) {
    json::Value object = json::Value::object();
    object["pid"] = info.pid;
    if (info.bundleID) object["bundleID"] = *info.bundleID;
    object["name"] = info.name;
    object["audioActive"] = info.audioActive;
    array.push_back(std::move(object));
  }
  return json::writePretty(array, json::Keys::insertionOrder, json::Slash::escaped);
}

}  // namespace audio::process_audio_tap
