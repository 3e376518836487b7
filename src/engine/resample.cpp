/*
 * Turns a resize request into a target size and runs the path that suits the filter and the pixel
 * kind. ResampleInto works out the size, allocates the destination in the source's kind and calls
 * ResampleBuffer, which runs the colour pass and then resizes the alpha channel as a bitmap of its
 * own. The paths come from one table indexed by filter value. A 24-bit source with alpha is
 * changed in place, as its fully transparent pixels are overwritten before filtering.
 */
#include "engine/resample.h"

#include <cstdint>
#include <cstdlib>

#include "engine/resample_paths.h"

namespace vorn {
namespace {

using ColourPath = void (*)(TIEBitmap&, TIEBitmap&, TResampleFilter, const TIEProgressEvent&, void*);
using PlainPath = void (*)(TIEBitmap&, TIEBitmap&, TResampleFilter);

// These wrappers give the paths one common signature each for colour and for the rest, so that the
// table can hold them; parameters a path has no use for are dropped.
void Kernel24(TIEBitmap& s, TIEBitmap& d, TResampleFilter f, const TIEProgressEvent& p, void* o) {
  KernelResample24(s, d, f, p, o);
}
void FastLinearColour(TIEBitmap& s, TIEBitmap& d, TResampleFilter, const TIEProgressEvent& p, void* o) {
  FastLinear24(s, d, p, o);
}
void AreaColour(TIEBitmap& s, TIEBitmap& d, TResampleFilter f, const TIEProgressEvent& p, void* o) {
  // The shared area path takes a flag for bicubic, so rfBilinear arrives here as false.
  AreaResample24(s, d, f == rfBicubic, p, o);
}
void ProjectColour(TIEBitmap& s, TIEBitmap& d, TResampleFilter f, const TIEProgressEvent& p, void* o) {
  Projection24(s, d, f == rfProjectBW, p, o);
}
void NearestAny(TIEBitmap& s, TIEBitmap& d, TResampleFilter, const TIEProgressEvent& p, void* o) {
  NearestCopy(s, d, p, o);
}

void KernelBW1(TIEBitmap& s, TIEBitmap& d, TResampleFilter f) { KernelResampleBW1(s, d, f); }
void LinearBW1Path(TIEBitmap& s, TIEBitmap& d, TResampleFilter) { LinearBW1(s, d); }
void ProjectBW1(TIEBitmap& s, TIEBitmap& d, TResampleFilter f) { ProjectionBW1(s, d, f == rfProjectBW); }
void Kernel8(TIEBitmap& s, TIEBitmap& d, TResampleFilter f) { KernelResample8(s, d, f); }
void FastLinearAlpha(TIEBitmap& s, TIEBitmap& d, TResampleFilter) { FastLinear8(s, d); }
void NearestPlain(TIEBitmap& s, TIEBitmap& d, TResampleFilter) { NearestCopy(s, d, nullptr, nullptr); }

// One row per filter value: the path for a 24-bit source, a 1-bit source and
// an alpha channel.
struct FilterPaths {
  ColourPath colour24;
  PlainPath bw1;
  PlainPath alpha;
};

// Indexed directly by the filter value, so the rows must stay in the order of the enum. The null
// in the first row is not called, because RunColourPass returns for rfNone before it looks at bw1.
constexpr FilterPaths kPaths[kResampleFilterCount] = {
    {NearestAny, nullptr, NearestPlain},                 // rfNone (every kind takes the nearest copy)
    {Kernel24, KernelBW1, Kernel8},                      // rfTriangle
    {Kernel24, KernelBW1, Kernel8},                      // rfHermite
    {Kernel24, KernelBW1, Kernel8},                      // rfBell
    {Kernel24, KernelBW1, Kernel8},                      // rfBSpline
    {Kernel24, KernelBW1, Kernel8},                      // rfLanczos3
    {Kernel24, KernelBW1, Kernel8},                      // rfMitchell
    {Kernel24, KernelBW1, Kernel8},                      // rfNearest
    {Kernel24, KernelBW1, Kernel8},                      // rfLinear
    {FastLinearColour, LinearBW1Path, FastLinearAlpha},  // rfFastLinear
    {AreaColour, LinearBW1Path, FastLinearAlpha},        // rfBilinear
    {AreaColour, LinearBW1Path, FastLinearAlpha},        // rfBicubic
    {ProjectColour, ProjectBW1, FastLinearAlpha},        // rfProjectBW
    {ProjectColour, ProjectBW1, FastLinearAlpha},        // rfProjectWB
};

// Fully transparent pixels turn mid-grey so that filters blend toward a
// neutral colour instead of whatever the hidden pixels held.
void GreyOutTransparentPixels(TIEBitmap& image) {
  TIEBitmap& alpha = image.Alpha();
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* a = alpha.Row(y);
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      // Only an alpha of exactly 0 counts; a pixel with alpha 1 keeps its colour. The indexing
      // needs a 24-bit image.
      if (a[x] == 0) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 128;
    }
  }
}

void RunColourPass(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                   void* sender) {
  const FilterPaths& paths = kPaths[filter];
  // Has to come before the tests of the kind, since the nearest copy keeps the source's kind and
  // must not meet a converted destination.
  if (filter == rfNone) {
    paths.colour24(source, dest, filter, progress, sender);
    return;
  }
  if (source.Kind() == ieBW1) {
    // Filtering 1-bit pixels gives a 24-bit result, so the destination changes kind before the
    // path writes to it.
    dest.ConvertTo(ieRGB24);
    paths.bw1(source, dest, filter);
    return;
  }
  if (source.Kind() == ieRGB24) {
    paths.colour24(source, dest, filter, progress, sender);
    return;
  }
  // Other kinds are filtered as 24-bit colour: readers never produce them,
  // and a filtered result in their own kind would need its own arithmetic.
  TIEBitmap colour;
  // Converting a copy leaves the caller's source in its own kind with its pixels unchanged.
  colour.Assign(source);
  colour.ConvertTo(ieRGB24);
  if (colour.HasAlpha()) GreyOutTransparentPixels(colour);
  // The destination may still have the source's kind, while the colour paths write 24-bit rows;
  // its size is kept.
  dest.Allocate(dest.Width(), dest.Height(), ieRGB24);
  paths.colour24(colour, dest, filter, progress, sender);
}

}  // namespace

// For each side, -1 follows the other side in proportion, 0 keeps the source length, and other
// values count by their absolute size. An empty source or two negative sides give false and leave
// `out` untouched. From 400 x 300, width 100 with height -1 gives 100 x 75.
bool ComputeTargetSize(int sourceWidth, int sourceHeight, int width, int height, TargetSize& out) {
  if (sourceWidth == 0 || sourceHeight == 0) return false;
  if (width < 0 && height < 0) return false;
  std::int64_t w;
  if (width == -1) {
    // The product is formed in 64 bits, as two large 32-bit lengths would overflow before the
    // division.
    w = std::int64_t(sourceWidth) * height / sourceHeight;
  } else if (width == 0) {
    w = sourceWidth;
  } else {
    w = std::llabs(width);
  }
  // A side is at least 1 pixel: 1000 x 2 brought to width 100 gives a height of 2 x 100 / 1000 =
  // 0, which the same rule below raises to 1.
  const auto finalW = static_cast<std::int32_t>(w < 1 ? 1 : w);
  std::int64_t h;
  if (height == -1) {
    // Uses the final width, after the lift to 1, so the height is in proportion to the width
    // really used.
    h = std::int64_t(sourceHeight) * finalW / sourceWidth;
  } else if (height == 0) {
    h = sourceHeight;
  } else {
    h = std::llabs(height);
  }
  out.width = finalW;
  out.height = static_cast<std::int32_t>(h < 1 ? 1 : h);
  return true;
}

bool ResampleInto(TIEBitmap& image, TIEBitmap& destination, int width, int height, TResampleFilter filter,
                  const TIEProgressEvent& progress, void* sender) {
  TargetSize size;
  if (!ComputeTargetSize(image.Width(), image.Height(), width, height, size)) return false;
  destination.Allocate(size.width, size.height, image.Kind());
  ResampleBuffer(image, destination, filter, progress, sender);
  return true;
}

// The destination must already have its target size, since the paths take their ratios from the
// two bitmaps.
void ResampleBuffer(TIEBitmap& source, TIEBitmap& destination, TResampleFilter filter, const TIEProgressEvent& progress,
                    void* sender) {
  // Filter values beyond the table fall back to the nearest copy, which keeps the lookups in
  // kPaths within bounds.
  if (filter >= kResampleFilterCount) filter = rfNone;
  // Other kinds with alpha are greyed in RunColourPass, on the 24-bit copy, since the grey is
  // written as 3 bytes per pixel.
  if (source.HasAlpha() && source.Kind() == ieRGB24) GreyOutTransparentPixels(source);
  RunColourPass(source, destination, filter, progress, sender);
  if (!source.HasAlpha()) return;
  TIEBitmap& sourceAlpha = source.Alpha();
  TIEBitmap& destAlpha = destination.Alpha();
  // Alpha takes the filter's own alpha entry, which may differ from the colour path: rfBicubic
  // runs the area path for colour but fast linear for alpha.
  kPaths[filter].alpha(sourceAlpha, destAlpha, filter);
  destAlpha.SetAllMax(sourceAlpha.AllMax());
}

}  // namespace vorn
