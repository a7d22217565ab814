// Bump allocation for per-run bookkeeping: memory handed out in order from large blocks and
// given back all at once. A walk's bookkeeping per element is small and lives as long as the
// run, so one allocation per element would cost more than the bookkeeping itself. The blocks
// are kept over a reset, so a program that polls reuses the memory it has already touched.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace accessibility {

class Arena {
 public:
  // Room for `count` objects of T, uninitialised; valid until reset() or the end of the arena.
  template <typename T>
  T* allocate(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "the arena runs no destructors");
    return static_cast<T*>(allocateBytes(count * sizeof(T), alignof(T)));
  }

  // Takes everything back; the blocks stay for what is allocated next.
  void reset() {
    block_ = 0;
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
  };

  void* allocateBytes(std::size_t size, std::size_t alignment) {
    for (;;) {
      if (block_ < blocks_.size()) {
        Block& block = blocks_[block_];
        const std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
        if (start + size <= block.size) {
          used_ = start + size;
          return block.bytes.get() + start;
        }
        ++block_;
        used_ = 0;
        continue;
      }
      // A request larger than a block gets a block of its own size.
      const std::size_t bytes = size + alignment > kBlockBytes ? size + alignment : kBlockBytes;
      blocks_.push_back({std::unique_ptr<std::byte[]>(new std::byte[bytes]), bytes});
    }
  }

  std::vector<Block> blocks_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // bytes of it handed out
};

}  // namespace accessibility
