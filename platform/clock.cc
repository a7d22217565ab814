#include "platform/clock.h"

#include "platform/desktop.h"

namespace platform::clock {

std::chrono::system_clock::time_point now() {
  const World& world = currentWorld();
  return world.now ? *world.now : std::chrono::system_clock::now();
}

std::string timeZone() { return currentWorld().timeZone; }

}  // namespace platform::clock
