// The accessibility section of the world file: the answer of the trust check.
#include "platform/world_section.h"

namespace platform::world_section {

void readAccessibility(const Section& section) {
  const Json& value = section.value();
  if (!value.is_object()) section.fail("", "must be an object");
  if (auto trusted = value.find("trusted"); trusted != value.end()) {
    if (!trusted->is_boolean()) section.fail("/trusted", "must be true or false");
    section.world().trusted = trusted->get<bool>();
  }
}

}  // namespace platform::world_section
