#include "operations/io/codec.h"

#include <algorithm>
#include <string>

#include "operations/io/io_error.h"

namespace vorn {

void TIOCodecContext::ReportRows(std::int64_t done, std::int64_t total) {
  if (total <= 0) return;
  const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
  if (percent <= lastPercent_) return;
  lastPercent_ = percent;
  ReportProgress(progress_, sender_, percent);
}

void TIOCodecContext::Fail(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  failReason_ = reason;
}

void TIOReadContext::AllocateImage(int width, int height, TIEPixelKind kind) {
  if (width <= 0 || height <= 0) {
    throw TIOCodecError("image size " + std::to_string(width) + " x " + std::to_string(height) + " is not valid");
  }
  if (std::int64_t{width} * height > kMaxImagePixels) {
    throw TIOCodecError("image size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
  }
  TIEBitmap& bitmap = Bitmap();
  bitmap.Allocate(width, height, kind);
  bitmap.Fill(0);
  Params().Width = width;
  Params().Height = height;
}

bool TIOWriteContext::Write(const void* data, std::size_t length) {
  if (length == 0 || std::fwrite(data, 1, length, output_) == length) return true;
  Fail("write error");
  return false;
}

}  // namespace vorn
