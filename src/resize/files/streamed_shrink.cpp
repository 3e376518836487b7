/*
 * Feeds the rows of a decoding JPEG to one resampling stream per size. Begin decides from the
 * header whether to take the rows, RowTarget and Row then carry them, and Finish must come before
 * Complete. Push hands a row to every stream, directly or through the RowPipe, so with a pipe the
 * streams may still be working until Finish closes it.
 */
#include "resize/files/streamed_shrink.h"

#include <cstring>

#include "engine/threads/engine_threads.h"
#include "operations/metadata/exif_edit.h"

namespace vorn {

ShrinkWhileDecoding::ShrinkWhileDecoding(const std::vector<SizeRule>& rules, const ResizeJobSettings& settings,
                                         ShrunkPictures& outputs)
    : rules_(rules), settings_(settings), outputs_(outputs) {}

std::vector<PixelSize> ShrinkWhileDecoding::StreamedSizes(const TIOParamsVals& params) const {
  if (settings_.autoOrient && ExifOrientation(params.EXIF) != 1) return {};
  if (settings_.toSrgb && !params.ICCProfile.empty()) return {};
  const PictureGeometry geometry{source_.width, source_.height, static_cast<std::uint16_t>(params.DpiX),
                                 static_cast<std::uint16_t>(params.DpiY)};
  std::vector<PixelSize> sizes;
  long long pixels = 0;
  for (const SizeRule& rule : rules_) {
    // The header's size can be planned as it stands, because a turn still to be applied has
    // already returned above.
    const PixelSize size = PlanSize(rule, geometry, settings_.noEnlarge).resample;
    const bool shrinks = size.width <= source_.width && size.height <= source_.height && !(size == source_);
    // One size that does not qualify turns down the whole list, not just itself.
    if (!shrinks || !KernelRowStream::Covers(source_.width, source_.height, size.width, size.height, settings_.filter))
      return {};
    pixels += static_cast<long long>(size.width) * size.height;
    sizes.push_back(size);
  }
  // Held together, the pictures must not outgrow the decode they replace.
  if (pixels > static_cast<long long>(source_.width) * source_.height) return {};
  return sizes;
}

bool ShrinkWhileDecoding::Begin(int width, int height, const TIOParamsVals& params) {
  source_ = {width, height};
  const std::vector<PixelSize> sizes = StreamedSizes(params);
  if (sizes.empty()) return false;
  // Cleared only once the rows are accepted; a refusal leaves the caller's list untouched.
  outputs_.clear();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    outputs_.push_back(std::make_unique<TIEBitmap>());
    streams_.push_back(std::make_unique<KernelRowStream>(width, height, settings_.filter, *outputs_.back(),
                                                         sizes[i].width, sizes[i].height));
  }
  if (EngineThreads() > 1) {
    pipe_ =
        std::make_unique<RowPipe>(static_cast<std::size_t>(width) * 3, [this](const std::uint8_t* row) { Push(row); });
  }
  return true;
}

void ShrinkWhileDecoding::Push(const std::uint8_t* row) {
  for (const auto& stream : streams_) stream->Push(row);
}

std::uint8_t* ShrinkWhileDecoding::RowTarget() { return pipe_ ? pipe_->Slot() : nullptr; }

void ShrinkWhileDecoding::Row(const std::uint8_t* pixels) {
  if (!pipe_) {
    Push(pixels);
    return;
  }
  std::uint8_t* slot = pipe_->Slot();
  // A row decoded straight into the slot is already in place, and memcpy must not be given
  // overlapping memory.
  if (pixels != slot) std::memcpy(slot, pixels, static_cast<std::size_t>(source_.width) * 3);
  pipe_->Commit();
}

void ShrinkWhileDecoding::Finish() {
  if (pipe_) pipe_->Close();
}

bool ShrinkWhileDecoding::Complete() const {
  // No streams means that Begin took no rows, which must not pass for a finished result.
  if (streams_.empty()) return false;
  for (const auto& stream : streams_) {
    if (!stream->Complete()) return false;
  }
  return true;
}

}  // namespace vorn
