// Lines of values worked out from source rows (combined across), kept for
// the next destination rows, which mostly read the same source rows again.
// No destination row needs more than kSlots - 1 lines at once, and the
// slot given up is the one used longest ago: never one the current
// destination row still reads, in whatever order rows are asked for (a
// thread may move on to rows above its last ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorn {

template <typename Real>
class LineCache {
 public:
  static constexpr int kSlots = 5;
  using Fill = std::function<void(int row, Real* line)>;

  // Lines of `length` values plus one of padding.
  LineCache(std::size_t length, Fill fill) : length_(length), fill_(std::move(fill)) {}

  const Real* Get(int row) {
    ++clock_;
    Slot* oldest = &slots_[0];
    for (Slot& slot : slots_) {
      if (slot.row == row) {
        slot.used = clock_;
        return slot.values.data();
      }
      if (slot.used < oldest->used) oldest = &slot;
    }
    oldest->values.resize(length_ + 1);
    fill_(row, oldest->values.data());
    oldest->row = row;
    oldest->used = clock_;
    return oldest->values.data();
  }

 private:
  struct Slot {
    int row = -1;
    std::uint64_t used = 0;
    std::vector<Real> values;
  };
  std::size_t length_;
  Fill fill_;
  std::uint64_t clock_ = 0;
  Slot slots_[kSlots];
};

}  // namespace vorn
