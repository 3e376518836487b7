// Per destination line, the source lines it sums and their weights. All
// lines' weights sit in one block: a table of thousands of lines is built
// with a handful of allocations, not one per line, which the area setup
// would otherwise spend more time on than on the lines themselves.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vorn {

// Source lines [first, first + weights.size()) and their weights.
template <typename Real>
struct TapLine {
  int first = 0;
  std::span<const Real> weights;
};

template <typename Real>
class TapTable {
 public:
  // Room for `lines` lines of `tapsPerLine` taps each (an estimate).
  void Reserve(size_t lines, size_t tapsPerLine) {
    firsts_.reserve(lines);
    starts_.reserve(lines);
    weights_.reserve(lines * tapsPerLine);
  }

  size_t size() const { return firsts_.size(); }

  TapLine<Real> operator[](size_t line) const {
    const size_t end = line + 1 < starts_.size() ? starts_[line + 1] : weights_.size();
    return {firsts_[line], std::span<const Real>(weights_.data() + starts_[line], end - starts_[line])};
  }

  // Every weight of every line, in order.
  std::span<const Real> AllWeights() const { return weights_; }

  // Lines are built in order: StartLine, then the taps of that line through
  // Add (any source line, summed) or Push (the next source line).
  void StartLine(int first = 0) {
    firsts_.push_back(first);
    starts_.push_back(weights_.size());
  }

  void Add(int sourceLine, double weight) {
    const size_t start = starts_.back();
    int& first = firsts_.back();
    if (weights_.size() == start) first = sourceLine;
    if (sourceLine < first) {
      weights_.insert(weights_.begin() + static_cast<std::ptrdiff_t>(start), size_t(first - sourceLine), Real(0));
      first = sourceLine;
    }
    const size_t at = start + size_t(sourceLine - first);
    if (at >= weights_.size()) weights_.resize(at + 1, Real(0));
    // Exact where it matters: callers check that their sums fit the type.
    weights_[at] = static_cast<Real>(weights_[at] + static_cast<Real>(weight));
  }

  void Push(Real weight) { weights_.push_back(weight); }

 private:
  std::vector<int> firsts_;
  std::vector<size_t> starts_;
  std::vector<Real> weights_;
};

}  // namespace vorn
