#include "shared/accessibility/element_table.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace accessibility {
namespace {

platform::ElementRef handle(std::uintptr_t n) { return reinterpret_cast<platform::ElementRef>(n * 16); }

// Neighbouring addresses, as a loaded world hands out, across several growths of the table.
TEST(ElementTable, KeepsEveryElementsValueAcrossGrowth) {
  ElementTable<int> table;
  constexpr int kElements = 5000;
  for (int i = 1; i <= kElements; ++i) {
    bool inserted = false;
    table.insert(handle(i), inserted) = i;
    EXPECT_TRUE(inserted);
  }
  for (int i = 1; i <= kElements; ++i) {
    bool inserted = true;
    EXPECT_EQ(table.insert(handle(i), inserted), i);
    EXPECT_FALSE(inserted);
    ASSERT_NE(table.find(handle(i)), nullptr);
    EXPECT_EQ(*table.find(handle(i)), i);
  }
  EXPECT_EQ(table.find(handle(kElements + 1)), nullptr);
  EXPECT_EQ(table.size(), static_cast<std::size_t>(kElements));

  table.clear();
  EXPECT_EQ(table.find(handle(1)), nullptr);
  EXPECT_EQ(table[handle(1)], 0);  // made afresh with its default
}

}  // namespace
}  // namespace accessibility
