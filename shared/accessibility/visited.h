// The elements one walk has visited. A tree may present the same element twice (a shared node,
// an element listed twice among its parent's children, a cycle through "AXParent" or a
// reference); a walk that asks here before it visits an element reads each element once and
// ends, where a depth limit alone would keep it finite but exponential. An ordinary tree is
// walked exactly as without it.
#pragma once

#include "shared/accessibility/accessors.h"
#include "shared/accessibility/element_table.h"

namespace accessibility {

class Visited {
 public:
  // True the first time the walk reaches `element` (element equality), false after.
  bool firstVisit(AXUIElementRef element) {
    bool inserted = false;
    seen_.insert(element, inserted);
    return inserted;
  }

 private:
  struct Seen {};
  ElementTable<Seen> seen_;
};

}  // namespace accessibility
