/*
 * Renders one rectangle of a resampled 24-bit picture, without forming the rest of the result. The
 * constructor fixes both sizes and the filter and, for area filters, plans the whole picture once.
 * Each Render call then checks the source against those sizes, allocates the destination at the
 * region's size and takes the nearest, area or kernel route. Regions are given in coordinates of
 * the full result, while destination rows and columns start at 0.
 */
#include "engine/resample_region.h"

#include <cstring>
#include <stdexcept>

#include "engine/area/area_plan.h"
#include "engine/area/area_region.h"
#include "engine/area/area_rows.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/kernel/kernel_region.h"
#include "engine/taps/kernel_filters.h"

namespace vorn {
namespace {

bool IsAreaFilter(TResampleFilter filter) { return filter == rfBilinear || filter == rfBicubic; }

// Trunc(double(source / dest) x i), the product extended, as the nearest
// copy maps every destination index.
int NearestIndex(int sourceLength, int destLength, int i) {
  // The ratio is rounded to double before the extended product, and that order decides which pixel
  // is picked near whole numbers. From 10 pixels to 4 the ratio is 2.5, so index 3 gives 7.5 and
  // reads pixel 7.
  const auto ratio = static_cast<double>(static_cast<long double>(sourceLength) / destLength);
  return static_cast<int>(ratio * static_cast<long double>(i));
}

void NearestRegion(RowAddresses& source, int sw, int sh, int dw, int dh, const PixelRegion& region, TIEBitmap& dest) {
  std::vector<int> columns;
  columns.reserve(static_cast<size_t>(region.Width()));
  // Mapped from the full result's x, so neighbouring regions join without a seam; columns[0]
  // belongs to region.left.
  for (int x = region.left; x < region.right; ++x) columns.push_back(NearestIndex(sw, dw, x));
  for (int y = region.top; y < region.bottom; ++y) {
    const std::uint8_t* in = source.Row(NearestIndex(sh, dh, y));
    std::uint8_t* out = dest.Row(y - region.top);
    for (size_t x = 0; x < columns.size(); ++x) std::memcpy(out + 3 * x, in + 3 * columns[x], 3);
  }
}

}  // namespace

struct RegionResampler::AreaSetup {
  AreaPlan plan;
  double factor;
};

bool RegionResampler::SupportsFilter(TResampleFilter filter) {
  return filter == rfNone || IsKernelFilter(filter) || IsAreaFilter(filter);
}

bool RegionResampler::Supports(const TIEBitmap& source, TResampleFilter filter) {
  return SupportsFilter(filter) && source.Kind() == ieRGB24 && !source.HasAlpha() && source.Location() != ieTempFile &&
         source.Width() > 0 && source.Height() > 0;
}

RegionResampler::RegionResampler(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), width_(width), height_(height), filter_(filter) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) {
    throw std::invalid_argument("A region resample needs a source and a result that are not empty.");
  }
  if (!SupportsFilter(filter)) throw std::invalid_argument("This filter cannot resample a region.");
  if (IsAreaFilter(filter)) {
    AreaPlan plan = PlanArea(sourceWidth, sourceHeight, width, height, filter == rfBicubic);
    // Must come before the plan is moved from on the next line.
    const double factor = AreaScaleFactor(plan);
    area_ = std::make_unique<const AreaSetup>(AreaSetup{std::move(plan), factor});
  }
}

// Defaulted here because AreaSetup is a complete type only below its definition above.
RegionResampler::~RegionResampler() = default;

void RegionResampler::CheckSource(const TIEBitmap& source) const {
  if (!Supports(source, filter_)) throw std::invalid_argument("This picture cannot be resampled by regions.");
  if (source.Width() != sourceWidth_ || source.Height() != sourceHeight_) {
    throw std::invalid_argument("The picture is not the size the region resample was prepared for.");
  }
}

void RegionResampler::Render(TIEBitmap& source, const PixelRegion& region, TIEBitmap& dest) const {
  CheckSource(source);
  // Right and bottom are exclusive, so right == width_ is still accepted. A refused region throws
  // before dest is touched.
  if (region.IsEmpty() || region.left < 0 || region.top < 0 || region.right > width_ || region.bottom > height_) {
    throw std::invalid_argument("The region lies outside the resampled picture.");
  }
  dest.SetLocation(ieHeap);
  dest.Allocate(region.Width(), region.Height(), ieRGB24);
  if (filter_ == rfNone) {
    RowAddresses rows(source);
    NearestRegion(rows, sourceWidth_, sourceHeight_, width_, height_, region, dest);
  } else if (area_) {
    // Only area filters set area_. The cropped plan counts from its own window, hence rows offset
    // by 3 bytes per skipped source pixel, but the factor stays the whole picture's.
    const AreaWindow window = CropAreaPlan(area_->plan, region);
    RowAddresses part(source, window.source.top, window.source.bottom, 3 * window.source.left);
    RowAddresses out(dest);
    AreaRowsWork(window.plan, filter_ == rfBicubic, part, out, area_->factor)(0, window.plan.dh);
  } else {
    RowAddresses rows(source);
    KernelRegion24(rows, sourceWidth_, sourceHeight_, width_, height_, KernelFilterFor(filter_), region, dest);
  }
}

}  // namespace vorn
