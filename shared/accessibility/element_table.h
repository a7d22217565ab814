// A table keyed by element handle, for the per-run bookkeeping of walks and reads. Walks look an
// element up once or twice per visit, so the table is open-addressed in one array: no allocation
// per element and no chasing of nodes, where the standard hash containers cost more than the
// reader's own work on each element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace accessibility {

template <typename Value>
class ElementTable {
 public:
  // The value for `element`, or null when it has none.
  Value* find(platform::ElementRef element) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(element);; i = (i + 1) & mask()) {
      if (slots_[i].element == element) return &values_[slots_[i].index];
      if (!slots_[i].element) return nullptr;
    }
  }

  // The value for `element`, made with its default when it has none; `inserted` says which.
  // A reference stays valid until the next insertion.
  Value& insert(platform::ElementRef element, bool& inserted) {
    if ((values_.size() + 1) * 2 > slots_.size()) grow();
    std::size_t i = home(element);
    for (; slots_[i].element; i = (i + 1) & mask()) {
      if (slots_[i].element == element) {
        inserted = false;
        return values_[slots_[i].index];
      }
    }
    slots_[i] = {element, values_.size()};
    inserted = true;
    return values_.emplace_back();
  }
  Value& operator[](platform::ElementRef element) {
    bool inserted = false;
    return insert(element, inserted);
  }

  void clear() {
    slots_.clear();
    values_.clear();
  }
  std::size_t size() const { return values_.size(); }

 private:
  struct Slot {
    platform::ElementRef element = nullptr;
    std::size_t index = 0;
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(platform::ElementRef element) const {
    // Handles are aligned addresses: mix the bits so that neighbours spread over the table.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 32) & mask();
  }
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : slots_.size() * 2));
    for (const Slot& slot : old) {
      if (!slot.element) continue;
      std::size_t i = home(slot.element);
      while (slots_[i].element) i = (i + 1) & mask();
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Value> values_;
};

}  // namespace accessibility
