// RegionResampler: a window of a resample's result without the rest of it.
//
// Prepared once for a source size, a result size and a filter; Render then
// gives the result's pixels [left, right) x [top, bottom), the very bytes
// ResampleBuffer writes there, from the source rows and columns that window
// reads. A display showing part of a large picture at a zoom pays for the
// part it shows, not for the whole result.
//
// Covers ieRGB24 sources without an alpha channel whose rows are in memory,
// with rfNone (the nearest copy), the kernel filters (rfTriangle to
// rfLinear) and the area filters (rfBilinear, rfBicubic); Supports() says
// so beforehand. Render reads the source through its row addresses only and
// changes no state of the source or of the resampler, so any number of
// threads may render windows of one source at once while no one changes
// it. Misuse (an unsupported source or filter, sizes that do not match the
// preparation, an empty window) throws std::invalid_argument; allocation
// failures throw std::bad_alloc.
#pragma once

#include <memory>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"

namespace vorn {

// Pixels [left, right) x [top, bottom) of a picture.
struct PixelRegion {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(const PixelRegion& other) const {
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
  }
};

class RegionResampler {
 public:
  // Whether a region of `filter`'s result can be made from `source`.
  static bool Supports(const TIEBitmap& source, TResampleFilter filter);
  static bool SupportsFilter(TResampleFilter filter);

  // For resampling sourceWidth x sourceHeight to width x height (all
  // positive) with `filter`.
  RegionResampler(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter);
  ~RegionResampler();
  RegionResampler(const RegionResampler&) = delete;
  RegionResampler& operator=(const RegionResampler&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TResampleFilter Filter() const { return filter_; }

  // `region` of the result (within 0..Width() x 0..Height()) into `dest`,
  // allocated here at the region's size as ieRGB24.
  void Render(TIEBitmap& source, const PixelRegion& region, TIEBitmap& dest) const;

 private:
  struct AreaSetup;

  void CheckSource(const TIEBitmap& source) const;

  int sourceWidth_, sourceHeight_, width_, height_;
  TResampleFilter filter_;
  std::unique_ptr<const AreaSetup> area_;  // the whole walk, for the area filters
};

}  // namespace vorn
