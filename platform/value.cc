#include "platform/value.h"

namespace platform {

void Value::releaseArray() noexcept {
  std::vector<std::shared_ptr<Array>> pending;
  pending.push_back(std::move(std::get<std::shared_ptr<Array>>(storage_)));
  while (!pending.empty()) {
    std::shared_ptr<Array> array = std::move(pending.back());
    pending.pop_back();
    // Another holder keeps it alive: dropping this reference frees nothing below it.
    if (array.use_count() != 1) continue;
    for (Value& member : *array) {
      if (auto* nested = std::get_if<std::shared_ptr<Array>>(&member.storage_); nested && *nested)
        pending.push_back(std::move(*nested));
    }
    // `array` goes here; its members hold no arrays any more.
  }
}

}  // namespace platform
