// The one walk over an accessibility tree: depth first, each element before its children,
// children in the platform's order. The walker keeps the two guards every walk needs: an element
// at or below the depth limit is not visited (nor its subtree), and an element reached again
// (the same element listed twice, a shared node, a cycle) is not visited again, so a walk over a
// hostile tree stays linear. The depth limit is checked first: an element first reached too deep
// is still visited when the walk reaches it again higher up.
//
// The visit decides what comes next: `descend` reads the element's "AXChildren" and walks them,
// `skip` leaves its subtree, `stop` ends the whole walk. A visit may take the element and its
// depth, or also the element it was reached from (none for the root). A visit that must read
// the element's children before it decides answers a Descent carrying them, so that the walk
// goes into that list rather than reading "AXChildren" again.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "shared/accessibility/accessors.h"
#include "shared/accessibility/visited.h"

namespace accessibility {

enum class Next { descend, skip, stop };

// A visit's answer together with the children it read: with `descend`, the walk goes into
// `children` (none: no children) instead of reading them.
struct Descent {
  Next next;
  std::optional<ElementList> children{};
};

namespace walk_detail {

template <class Visit>
bool walkFrom(AXUIElementRef element, std::optional<AXUIElementRef> parent, int depth, int depthLimit, Visited& visited,
              Visit& visit);

template <class Visit>
bool walkChildren(const std::optional<ElementList>& children, AXUIElementRef parent, int depth, int depthLimit,
                  Visited& visited, Visit& visit) {
  if (children)
    for (AXUIElementRef child : *children)
      if (walkFrom(child, parent, depth + 1, depthLimit, visited, visit)) return true;
  return false;
}

template <class Visit>
bool walkFrom(AXUIElementRef element, std::optional<AXUIElementRef> parent, int depth, int depthLimit, Visited& visited,
              Visit& visit) {
  if (depth >= depthLimit || !visited.firstVisit(element)) return false;
  auto answer = [&] {
    if constexpr (std::is_invocable_v<Visit&, AXUIElementRef, int, std::optional<AXUIElementRef>>)
      return visit(element, depth, parent);
    else
      return visit(element, depth);
  }();
  if constexpr (std::is_same_v<decltype(answer), Descent>) {
    if (answer.next != Next::descend) return answer.next == Next::stop;
    return walkChildren(answer.children, element, depth, depthLimit, visited, visit);
  } else {
    if (answer != Next::descend) return answer == Next::stop;
    return walkChildren(getChildren(element), element, depth, depthLimit, visited, visit);
  }
}

}  // namespace walk_detail

// Walks the tree under `root`, which stands at `depth`. True when a visit stopped the walk.
template <class Visit>
bool walk(AXUIElementRef root, int depthLimit, Visit&& visit, int depth = 0) {
  Visited visited;
  return walk_detail::walkFrom(root, std::nullopt, depth, depthLimit, visited, visit);
}

// The same walk with a visited set the caller keeps, for walks that must not revisit what an
// earlier part of the same search saw.
template <class Visit>
bool walk(AXUIElementRef root, int depthLimit, Visited& visited, Visit&& visit, int depth = 0) {
  return walk_detail::walkFrom(root, std::nullopt, depth, depthLimit, visited, visit);
}

// The first element in walk order for which `matches` holds, with a visited set the caller
// keeps: for a search over several starts, what an earlier start saw (and did not match) is not
// looked at again.
template <class Matches>
std::optional<AXUIElementRef> findFirst(AXUIElementRef root, int depthLimit, Visited& visited, Matches&& matches,
                                        int depth = 0) {
  std::optional<AXUIElementRef> found;
  walk(
      root, depthLimit, visited,
      [&](AXUIElementRef element, int) {
        if (!matches(element)) return Next::descend;
        found = element;
        return Next::stop;
      },
      depth);
  return found;
}

// The first element in walk order for which `matches` holds.
template <class Matches>
std::optional<AXUIElementRef> findFirst(AXUIElementRef root, int depthLimit, Matches&& matches, int depth = 0) {
  Visited visited;
  return findFirst(root, depthLimit, visited, matches, depth);
}

// The first answer in walk order that `probe` gives: the probe looks at one element and answers
// an optional, empty to go on with the walk.
template <class Probe>
auto findFirstValue(AXUIElementRef root, int depthLimit, Probe&& probe, int depth = 0) {
  std::decay_t<std::invoke_result_t<Probe&, AXUIElementRef>> found;
  walk(
      root, depthLimit,
      [&](AXUIElementRef element, int) {
        found = probe(element);
        return found ? Next::stop : Next::descend;
      },
      depth);
  return found;
}

}  // namespace accessibility
