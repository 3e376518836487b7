#include "engine/rows/kernel_colour_across.h"

#include <algorithm>
#include <cstring>

namespace vorn {

// Every list is padded to the longest one's taps, and a few lists can be a
// tap longer than all the others (5 taps where the rest have 4, shrinking
// to a quarter with the box: mirrored at the row's start, and where the
// window's rounding takes in one more pixel). The others are then laid out
// again in their own, shorter padding, and the long ones keep theirs.
std::vector<ColourAcross::Piece> ColourAcross::InPieces(KernelAxis head) {
  constexpr int kMostLongRuns = 16;  // each costs a call and a short tail
  const auto whole = [&head] {
    std::vector<Piece> one;
    one.push_back({std::move(head), 0});
    return one;
  };
  const int count = head.count;
  if (count < 16) return whole();
  // The shortest padding that holds at least 7 of every 8 lists.
  std::vector<int> lengths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lengths[static_cast<size_t>(i)] = PaddedTapCount(head.length[static_cast<size_t>(i)]);
  std::vector<int> sorted = lengths;
  const auto rank = sorted.begin() + static_cast<std::ptrdiff_t>(count - count / 8 - 1);
  std::nth_element(sorted.begin(), rank, sorted.end());
  const int body = *rank;
  if (body >= head.taps) return whole();
  std::vector<Piece> pieces;
  int longRuns = 0;
  for (int first = 0; first < count;) {
    const bool isLong = lengths[static_cast<size_t>(first)] > body;
    int end = first + 1;
    while (end < count && (lengths[static_cast<size_t>(end)] > body) == isLong) ++end;
    KernelAxis slice = SliceKernelAxis(head, first, end, 0);
    pieces.push_back({isLong ? std::move(slice) : NarrowKernelAxis(slice, body), first});
    if (isLong && ++longRuns > kMostLongRuns) return whole();
    first = end;
  }
  return pieces;
}

ColourAcross::ColourAcross(const KernelAxis& axis, int sourceWidth) : axis_(axis), sourceWidth_(sourceWidth) {
  // The wide loops, chosen here once for the whole pass; the row loops'
  // layout is made only where they run.
  const bool wide = ActiveSimdLevel() == SimdLevel::Avx2;
  if (axis.singleTaps) {
    gather_.emplace(axis, sourceWidth);
  } else if (wide && TwoTapBlend::Fits(axis)) {
    blend_.emplace(axis, sourceWidth);
  } else if (wide && RunAverages::Fits(axis, sourceWidth)) {
    averages_.emplace(axis, sourceWidth);
  } else {
    if (wide) windows_ = FourTapWindows::For(axis, sourceWidth);
    if (!windows_) {
      split_ = SplitAtRowEnd(axis, sourceWidth);
      headCount_ = split_.head.count;
      head_ = InPieces(std::move(split_.head));
      rowLoops_ = true;
    }
  }
}

size_t ColourAcross::TailPixels() const { return static_cast<size_t>(sourceWidth_ - split_.tailFirst); }

size_t ColourAcross::ScratchBytes() const {
  return rowLoops_ ? 3 * TailPixels() + static_cast<size_t>(axis_.RowSlack()) : 0;
}

void ColourAcross::Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out,
                       const KernelRowKernels& kernels) const {
  if (gather_) {
    gather_->Run(src, out);
    return;
  }
  if (blend_) {
    blend_->Run(src, out);
    return;
  }
  if (averages_) {
    averages_->Run(src, out);
    return;
  }
  if (windows_) {
    windows_->Run(src, out);
    return;
  }
  for (const Piece& piece : head_) kernels.horizontal3(src, out + 3 * static_cast<size_t>(piece.first), piece.axis);
  if (split_.tail.count == 0) return;
  std::memcpy(scratch, src + 3 * static_cast<size_t>(split_.tailFirst), 3 * TailPixels());
  kernels.horizontal3(scratch, out + 3 * static_cast<size_t>(headCount_), split_.tail);
}

}  // namespace vorn
