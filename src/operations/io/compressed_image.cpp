#include "operations/io/compressed_image.h"

#include <string>

#include "operations/io/io_error.h"

namespace vorn {
namespace {

// A file cut down to a quarter of its length still loads (its top rows
// and the aborted flag); anything shorter announces a picture it cannot
// hold. The constant part covers headers of tiny pictures.
constexpr std::int64_t kTruncationFactor = 4;
constexpr std::int64_t kSlackBytes = 4096;

}  // namespace

void AllocateCompressedImage(IOReadContext& ctx, int width, int height, TIEPixelKind kind,
                             std::int64_t minBytesPerRow) {
  if (width > 0 && height > 0 && std::int64_t{width} * height <= kMaxImagePixels) {
    const std::int64_t least = minBytesPerRow * height;
    const std::int64_t available = ctx.Input().Remaining();
    if (least > kTruncationFactor * available + kSlackBytes) {
      throw IOCodecError("the file holds " + std::to_string(available) +
                         " bytes of compressed data but its picture needs at least " + std::to_string(least));
    }
  }
  ctx.AllocateImage(width, height, kind);
}

}  // namespace vorn
