// The accessibility section of the world file: the answer of the trust check.
#include "platform/world_section.h"

namespace platform::world_section {

void readAccessibility(const Section& section, bool& trusted) {
  const Json& value = section.object(section.value(), "");
  if (const Json* t = member(value, "trusted")) trusted = section.boolean(*t, "/trusted");
}

}  // namespace platform::world_section
