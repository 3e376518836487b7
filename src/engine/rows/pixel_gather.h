// Rows across when every destination pixel is one source pixel (3 bytes):
// four destination pixels whose source pixels lie within 16 bytes of the
// row are moved by one load, one shuffle and one store, or eight at once
// (AVX2) where theirs do. The shuffles are worked out once per axis; any
// thread may share the object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/taps/kernel_axis.h"

namespace vorn {

class PixelGather {
 public:
  // `axis` must have axis.singleTaps set and outlive the object.
  PixelGather(const KernelAxis& axis, int sourceWidth);

  // Source row `src` (sourceWidth pixels) to axis.count pixels at `out`.
  void Run(const std::uint8_t* src, std::uint8_t* out) const;

 private:
  void RunShuffled(const std::uint8_t* src, std::uint8_t* out) const;
  void RunWide(const std::uint8_t* src, std::uint8_t* out) const;
  // Group g of four destination pixels.
  void MoveGroup(const std::uint8_t* src, std::uint8_t* out, int g) const;
  // The window and shuffle of `pixels` destination pixels from `first` on,
  // or -1 where their source pixels lie further apart than 16 bytes or
  // near the row's end.
  int WindowOf(int first, int pixels) const;
  void FillOrder(int first, int pixels, int window, std::uint8_t* order) const;
  // The one source pixel of destination pixel i.
  int SourceOf(int i) const { return axis_.index[static_cast<size_t>(i) * static_cast<size_t>(axis_.taps)]; }
  // Destination pixels [first, end) one at a time.
  void CopyPixels(const std::uint8_t* src, std::uint8_t* out, int first, int end) const;

  const KernelAxis& axis_;
  int sourceWidth_;
  // Per group of four destination pixels: the byte offset of the 16 bytes
  // it reads, or -1 where its pixels lie further apart or near the row's
  // end; and the 16 shuffle indices that pick its 12 bytes.
  std::vector<std::int32_t> window_;
  std::vector<std::uint8_t> order_;
  // The same per group of eight, with 32 shuffle indices (16 per half of
  // the 256-bit register) that pick its 24 bytes.
  std::vector<std::int32_t> wideWindow_;
  std::vector<std::uint8_t> wideOrder_;
};

}  // namespace vorn
