// Exact division of small non-negative sums by a fixed count through one
// multiply: the averaging loops divide millions of sums by a handful of
// counts.
#pragma once

#include <cstdint>

namespace vorn {

class SmallDivisor {
 public:
  SmallDivisor() = default;
  // `count` >= 1. The multiply is exact for sums up to 255 x count while
  // count stays below kMaxCount; larger counts divide.
  explicit SmallDivisor(int count)
      : count_(static_cast<std::uint32_t>(count)),
        multiplier_(count < kMaxCount ? (0xFFFFFFFFull / static_cast<std::uint64_t>(count)) + 1 : 0) {}

  std::uint32_t Divide(std::uint32_t sum) const {
    if (multiplier_ == 0) return sum / count_;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum) * multiplier_) >> 32);
  }

  // 255 x count^2 must stay below 2^32 for the multiply to be exact.
  static constexpr int kMaxCount = 4096;

 private:
  std::uint32_t count_ = 1;
  std::uint64_t multiplier_ = 0;
};

}  // namespace vorn
