// What the two metafile readers share: the size cap and the background.
#include <algorithm>
#include <cstdint>
#include <string>

#include "operations/io/io_error.h"
#include "operations/io/metafile/metafile_parts.h"

namespace vorn {

MetafileSize CappedMetafileSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw IOCodecError("metafile size " + std::to_string(width) + " x " + std::to_string(height) + " is not valid");
  }
  if (std::max(width, height) <= kMaxMetafileSide) return {width, height};
  if (width >= height) {
    // The product is 64-bit because a height above 134217 times 16000 overflows an int. 32000 x
    // 100 becomes 16000 x 50, and a side that would round down to 0 stays 1.
    return {kMaxMetafileSide, std::max(1, static_cast<int>(std::int64_t{height} * kMaxMetafileSide / width))};
  }
  return {std::max(1, static_cast<int>(std::int64_t{width} * kMaxMetafileSide / height)), kMaxMetafileSide};
}

void StartMetafileImage(IOReadContext& ctx, const MetafileSize& size) {
  TIOParamsVals& params = ctx.Params();
  params.BitsPerSample = 8;
  params.SamplesPerPixel = 3;
  ctx.AllocateImage(size.width, size.height, ieRGB24);
  const RgbTriple c = kMetafileBackground;
  // Fill takes the colour as one number with red in the lowest byte and blue in the highest of
  // three; it must follow AllocateImage, which provides the pixels.
  ctx.Bitmap().Fill(static_cast<double>(std::uint32_t{c.b} << 16 | std::uint32_t{c.g} << 8 | c.r));
}

}  // namespace vorn
