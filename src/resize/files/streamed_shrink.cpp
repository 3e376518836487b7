#include "resize/files/streamed_shrink.h"

#include <cstring>

#include "engine/threads/engine_threads.h"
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
  if (EngineThreads() > 1) {
    pipe_ = std::make_unique<RowPipe>(static_cast<std::size_t>(width) * 3,
                                      [stream = stream_.get()](const std::uint8_t* row) { stream->Push(row); });
  }
  return true;
}

std::uint8_t* ShrinkWhileDecoding::RowTarget() { return pipe_ ? pipe_->Slot() : nullptr; }

void ShrinkWhileDecoding::Row(const std::uint8_t* pixels) {
  if (!pipe_) {
    stream_->Push(pixels);
    return;
  }
  std::uint8_t* slot = pipe_->Slot();
  if (pixels != slot) std::memcpy(slot, pixels, static_cast<std::size_t>(source_.width) * 3);
  pipe_->Commit();
}

void ShrinkWhileDecoding::Finish() {
  if (pipe_) pipe_->Close();
}

}  // namespace vorn
