// The workspace's section of the world file: "defaultBrowser", the application that opens web
// addresses. (The running applications are read by the loader itself.)
#include "platform/world_section.h"

namespace platform::world_section {

void readDefaultBrowser(const Section& section, std::optional<std::string>& defaultBrowser) {
  const Json& value = section.value();
  if (!value.is_string() || value.get_ref<const std::string&>().size() < 2 ||
      value.get_ref<const std::string&>().front() != '/')
    section.fail("", "must be the absolute path of an application bundle");
  defaultBrowser = value.get<std::string>();
}

}  // namespace platform::world_section
