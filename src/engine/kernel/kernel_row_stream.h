// The kernel resampler fed its source rows one at a time, top to bottom,
// for a picture that is never whole in memory (a file being decoded): each
// row is resampled across as it arrives, and each destination row is made
// down as soon as the last row its list reads is in. Only the band of rows
// across that lists still read is held, so memory is the destination plus
// a few rows. The bytes are exactly those ResampleBuffer gives for the same
// 24-bit picture: the same lists, the same passes in the same order (across
// first), the same way down for short and for long lists.
//
// Threads: one thread feeds a stream; the stream itself works on it alone.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"

namespace vorn {

class KernelRowStream {
 public:
  // Whether ResampleBuffer of a sourceWidth x sourceHeight ieRGB24 picture
  // without alpha to width x height runs the kernel passes a stream
  // reproduces (the windowed filters; not a 1 x 1 source).
  static bool Covers(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter);

  // `dest` is allocated here (ieRGB24, width x height) and filled as rows
  // arrive; it must outlive the stream. Only for sizes Covers accepts.
  KernelRowStream(int sourceWidth, int sourceHeight, TResampleFilter filter, TIEBitmap& dest, int width, int height);
  ~KernelRowStream();
  KernelRowStream(const KernelRowStream&) = delete;
  KernelRowStream& operator=(const KernelRowStream&) = delete;

  // The next source row: sourceWidth pixels of blue, green, red. Rows past
  // the last are ignored.
  void Push(const std::uint8_t* row);
  int RowsPushed() const;
  // Every destination row is made once the last source row is in.
  bool Complete() const;
  // Rows across held at once, at the most: the band's depth.
  int BandRows() const;

 private:
  class Band;
  std::unique_ptr<Band> band_;
};

}  // namespace vorn
