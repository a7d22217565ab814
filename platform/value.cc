#include "platform/value.h"

namespace platform {

void Value::releaseArray() noexcept {
  std::shared_ptr<Array> array = std::move(std::get<std::shared_ptr<Array>>(storage_));
  std::vector<std::shared_ptr<Array>> pending;  // allocates only when arrays nest
  for (;;) {
    for (Value& member : *array) {
      auto* nested = std::get_if<std::shared_ptr<Array>>(&member.storage_);
      if (nested && nested->use_count() == 1) pending.push_back(std::move(*nested));
    }
    array.reset();  // its members hold no array that would be freed with them
    if (pending.empty()) return;
    array = std::move(pending.back());
    pending.pop_back();
  }
}

}  // namespace platform
