#include "resize/files/streamed_shrink.h"

#include "operations/metadata/exif_edit.h"

namespace vorn {

ShrinkWhileDecoding::ShrinkWhileDecoding(const SizeRule& rule, const ResizeJobSettings& settings, TIEBitmap& output)
    : rule_(rule), settings_(settings), output_(output) {}

bool ShrinkWhileDecoding::Begin(int width, int height, const TIOParamsVals& params) {
  source_ = {width, height};
  if (settings_.autoOrient && ExifOrientation(params.EXIF) != 1) return false;
  if (settings_.toSrgb && !params.ICCProfile.empty()) return false;
  const PictureGeometry geometry{width, height, static_cast<std::uint16_t>(params.DpiX),
                                 static_cast<std::uint16_t>(params.DpiY)};
  const PixelSize size = PlanSize(rule_, geometry, settings_.noEnlarge).resample;
  const bool shrinks = size.width <= width && size.height <= height && !(size == source_);
  if (!shrinks || !KernelRowStream::Covers(width, height, size.width, size.height, settings_.filter)) return false;
  stream_ = std::make_unique<KernelRowStream>(width, height, settings_.filter, output_, size.width, size.height);
  return true;
}

void ShrinkWhileDecoding::Row(const std::uint8_t* pixels) { stream_->Push(pixels); }

}  // namespace vorn
