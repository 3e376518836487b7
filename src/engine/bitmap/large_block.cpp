/*
 * Allocates aligned heap blocks, using 2 MB alignment and a huge page hint from 4 MB upwards.
 */
#include "engine/bitmap/large_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace vorn {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kAlignment = 32;

}  // namespace

void FreeLargeBlock::operator()(std::uint8_t* block) const { std::free(block); }

LargeBlock AllocateLargeBlock(size_t bytes) {
  const bool huge = bytes >= 2 * kHugePage;
  const size_t alignment = huge ? kHugePage : kAlignment;
  // aligned_alloc wants a multiple of the alignment: 5,000,000 bytes become three 2 MB pages,
  // 6,291,456; 0 bytes become 32.
  const size_t rounded = (std::max<size_t>(bytes, 1) + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block == nullptr) throw std::bad_alloc();
  if (huge) madvise(block, rounded, MADV_HUGEPAGE);
  return LargeBlock(static_cast<std::uint8_t*>(block));
}

}  // namespace vorn
