// The elements one walk has visited. A tree may present the same element twice (a shared node,
// an element listed twice among its parent's children, a cycle through "AXParent" or a
// reference); a walk that asks here before it visits an element reads each element once and
// ends, where a depth limit alone would keep it finite but exponential. An ordinary tree is
// walked exactly as without it.
//
// A program runs several walks over the same tree, and many small ones: a walk takes the table
// that the walk before it left behind, so the table's memory is touched once per run rather than
// once per walk. Slots carry the number of the walk that filled them, so taking a table over
// costs nothing, whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "shared/accessibility/accessors.h"

namespace accessibility {

class Visited {
 public:
  Visited() : table_(std::exchange(spare(), {})) {
    if (++table_.walk == 0) {
      // Walk numbers wrapped around: no slot may count as filled by this walk.
      for (Slot& slot : table_.slots) slot = {};
      table_.walk = 1;
    }
  }
  ~Visited() {
    if (table_.slots.size() >= spare().slots.size()) spare() = std::move(table_);
  }
  Visited(const Visited&) = delete;
  Visited& operator=(const Visited&) = delete;

  // True the first time the walk reaches `element` (element equality), false after.
  bool firstVisit(AXUIElementRef element) {
    if ((count_ + 1) * 2 > table_.slots.size()) grow();
    const std::size_t mask = table_.slots.size() - 1;
    for (std::size_t i = home(element, mask);; i = (i + 1) & mask) {
      Slot& slot = table_.slots[i];
      if (slot.walk != table_.walk) {
        slot = {element, table_.walk};
        ++count_;
        return true;
      }
      if (slot.element == element) return false;
    }
  }

 private:
  struct Slot {
    AXUIElementRef element = nullptr;
    std::uint32_t walk = 0;  // the walk that filled it; another walk's slot is free
  };
  struct Table {
    std::vector<Slot> slots;
    std::uint32_t walk = 0;
  };

  static Table& spare() {
    thread_local Table table;
    return table;
  }
  static std::size_t home(AXUIElementRef element, std::size_t mask) {
    // Handles are aligned addresses: mix the bits so that neighbours spread over the table.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 32) & mask;
  }
  void grow() {
    const std::size_t size = table_.slots.empty() ? 64 : table_.slots.size() * 2;
    Table old = std::exchange(table_, Table{std::vector<Slot>(size), 1});
    count_ = 0;
    for (const Slot& slot : old.slots)
      if (slot.walk == old.walk) firstVisit(slot.element);
  }

  Table table_;
  std::size_t count_ = 0;
};

}  // namespace accessibility
