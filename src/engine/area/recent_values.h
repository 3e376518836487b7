// A memo of the last two distinct values looked at, for setups that walk
// runs of values that mostly repeat.
#pragma once

namespace vorn {

// Whether a value is one of the last two distinct values looked at: the
// widths, heights and positions of a resize come back every few pixels,
// often two or three taking turns.
template <typename Value, typename Result>
class RecentValues {
 public:
  // The result stored with x, or null when x is not recent.
  const Result* Find(const Value& x) const {
    for (const Entry& e : entries_) {
      if (e.used && e.value == x) return &e.result;
    }
    return nullptr;
  }
  void Remember(const Value& x, const Result& result) {
    entries_[next_] = {true, x, result};
    next_ ^= 1;
  }

 private:
  struct Entry {
    bool used = false;
    Value value{};
    Result result{};
  };
  Entry entries_[2];
  int next_ = 0;
};

}  // namespace vorn
