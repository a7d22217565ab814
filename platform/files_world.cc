// The files service's section of the world file: "temporaryFolder", where the desktop's /tmp lies.
#include "platform/world_section.h"

namespace platform::world_section {

void readTemporaryFolder(const Section& s, std::string& temporaryFolder) {
  const std::string folder = s.text(s.value(), "");
  if (folder.empty()) s.fail("", "must name a folder");
  // A relative folder lies in the working folder the program starts in, as a relative path on
  // its command line would, so that a test can keep what the program writes in a folder of its own.
  temporaryFolder = folder;
}

}  // namespace platform::world_section
