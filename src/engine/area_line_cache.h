// Lines of values worked out from source rows (combined across), kept for
// the next destination rows, which mostly read the same source rows again.
// Rows are asked for in increasing order and no destination row needs more
// than kSlots - 1 of them at once, so the slot with the lowest row is never
// one still in use.
#pragma once

#include <cstddef>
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
    Slot* lowest = &slots_[0];
    for (Slot& slot : slots_) {
      if (slot.row == row) return slot.values.data();
      if (slot.row < lowest->row) lowest = &slot;
    }
    lowest->values.resize(length_ + 1);
    fill_(row, lowest->values.data());
    lowest->row = row;
    return lowest->values.data();
  }

 private:
  struct Slot {
    int row = -1;
    std::vector<Real> values;
  };
  std::size_t length_;
  Fill fill_;
  Slot slots_[kSlots];
};

}  // namespace vorn
