#include "platform/testing.h"

namespace platform::testing {

ScopedWorld::ScopedWorld(std::string_view json) {
  auto world = World::parse(json, "test world");
  current_ = world.get();
  previous_ = installWorld(std::move(world));
}

ScopedWorld::~ScopedWorld() { installWorld(std::move(previous_)); }

ElementRef ScopedWorld::element(std::string_view id) const {
  if (ElementRef e = current_->findElement(id)) return e;
  throw WorldError("test world: no element named " + std::string(id));
}

}  // namespace platform::testing
