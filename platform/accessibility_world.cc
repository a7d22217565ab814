// The accessibility section of the world file: the answer of the trust check.
#include "platform/world_section.h"

namespace platform::world_section {

void readAccessibility(const Section& section, bool& trusted) {
  section.members(section.value(), "", {{"trusted", [&](const Json& t) { trusted = section.boolean(t, "/trusted"); }}});
}

}  // namespace platform::world_section
