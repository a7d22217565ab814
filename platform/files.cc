#include "platform/files.h"

#include "platform/desktop.h"

namespace platform::files {

std::string hostPath(const std::string& path) {
  const std::string& folder = currentWorld().temporaryFolder;
  constexpr std::string_view tmp = "/tmp/";
  if (folder.empty() || path.compare(0, tmp.size(), tmp) != 0) return path;
  return folder + "/" + path.substr(tmp.size());
}

}  // namespace platform::files
