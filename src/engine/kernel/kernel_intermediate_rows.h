// The intermediate rows (source rows resampled across) that a thread's
// destination rows read, formed when first asked for and kept while the
// next destination rows still read them. Holds `slots` rows; the rows of
// one destination row stay pinned until the next one starts, so `slots`
// must exceed the rows any one list reads. Used by one thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

class IntermediateRows {
 public:
  IntermediateRows(int slots, size_t rowBytes) : slots_(static_cast<size_t>(slots)) {
    for (Slot& slot : slots_) slot.bytes.resize(rowBytes);
  }

  // Unpins the rows of the previous destination row.
  void NextList() {
    for (Slot& slot : slots_) slot.pinned = false;
  }

  // Intermediate row `row`, formed by form(row, bytes) when not held; the
  // slot given up is the lowest unpinned row, as lists move down the image.
  template <class Form>
  const std::uint8_t* Get(int row, const Form& form) {
    Slot* free = nullptr;
    for (Slot& slot : slots_) {
      if (slot.row == row) {
        slot.pinned = true;
        return slot.bytes.data();
      }
      if (!slot.pinned && (free == nullptr || slot.row < free->row)) free = &slot;
    }
    form(row, free->bytes.data());
    free->row = row;
    free->pinned = true;
    return free->bytes.data();
  }

 private:
  struct Slot {
    int row = -1;
    bool pinned = false;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Slot> slots_;
};

}  // namespace vorn
