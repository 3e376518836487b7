// Blocks of the resamplers' scratch images: written once, read once and
// dropped, once per resample. Faulting a large one in 4 KB at a time costs
// a tenth of a resample, so large blocks are asked for in 2 MB pages where
// the system allows it (an advice; refused, it changes nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorn {

struct FreeLargeBlock {
  void operator()(std::uint8_t* block) const;
};

using LargeBlock = std::unique_ptr<std::uint8_t[], FreeLargeBlock>;

// `bytes` uninitialised bytes, 32-byte aligned; throws std::bad_alloc.
LargeBlock AllocateLargeBlock(size_t bytes);

}  // namespace vorn
