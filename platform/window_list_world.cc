// The window list's section of the world file: "windowList", the window server's descriptions of
// the windows, front to back.
#include "platform/world_section.h"

namespace platform::world_section {

namespace {

window_list::InfoValue infoValue(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  return window_list::Other{};
}

}  // namespace

void readWindowList(const Section& section, std::vector<window_list::WindowInfo>& windows) {
  const Json& value = section.value();
  if (!value.is_array()) section.fail("", "must be an array");
  windows.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& entry = value[i];
    if (!entry.is_object()) section.fail("/" + std::to_string(i), "a window must be an object");
    window_list::WindowInfo& window = windows.emplace_back();
    window.members.reserve(entry.size());
    for (const auto& [key, member] : entry.items()) window.members.emplace_back(key, infoValue(member));
  }
}

}  // namespace platform::world_section
