#include "shared/accessibility/visited.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace accessibility {
namespace {

AXUIElementRef handle(std::uintptr_t n) { return reinterpret_cast<AXUIElementRef>(n * 16); }

// Each walk starts with nothing visited, also when it takes over the table of a larger walk
// before it; a walk inside another keeps its own.
TEST(VisitedTest, EachWalkSeesEachElementFirstOnceWhateverTheWalksBefore) {
  constexpr std::uintptr_t kElements = 3000;
  for (int walk = 0; walk < 3; ++walk) {
    Visited visited;
    const std::uintptr_t count = walk == 1 ? 10 : kElements;  // a small walk between large ones
    for (std::uintptr_t i = 1; i <= count; ++i) ASSERT_TRUE(visited.firstVisit(handle(i))) << walk << ' ' << i;
    {
      Visited inner;
      EXPECT_TRUE(inner.firstVisit(handle(1)));
      EXPECT_FALSE(inner.firstVisit(handle(1)));
    }
    for (std::uintptr_t i = 1; i <= count; ++i) ASSERT_FALSE(visited.firstVisit(handle(i))) << walk << ' ' << i;
    EXPECT_TRUE(visited.firstVisit(handle(count + 1)));
  }
}

}  // namespace
}  // namespace accessibility
