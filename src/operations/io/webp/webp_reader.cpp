/*
 * Decodes a WebP file held in memory into a 24-bit bitmap, with alpha where the file has it.
 * ReadWebp opens a demuxer over the bytes, takes the canvas size and flags from it, stores the
 * EXIF and ICC chunks, allocates the image and then picks the still or the animation decoder. Both
 * decoders take their dimensions from the bitmap, so the allocation has to come first. The demuxer
 * and the decoders point into the one file buffer, which must outlive them.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"
#include "operations/io/webp/webp_codec.h"

namespace vorn {
namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// Returns a copy of the first chunk with this name, or an empty vector when there is none. The
// copy is needed because the iterator points into the demuxer's data.
std::vector<std::uint8_t> ChunkBytes(const WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator chunk;
  std::vector<std::uint8_t> bytes;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
    bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  return bytes;
}

void ReadMetadata(IOReadContext& ctx, const WebPDemuxer* demux) {
  const std::vector<std::uint8_t> exif = ChunkBytes(demux, "EXIF");
  StoreReadMetadata(ctx.Params(), ExifFromPayload(exif.data(), exif.size()), ChunkBytes(demux, "ICCP"));
}

// A still picture decoded in one call, straight into RGB or RGBA rows.
void DecodeStill(IOReadContext& ctx, const WebPData& data, bool alpha) {
  const int width = ctx.Bitmap().Width();
  const int height = ctx.Bitmap().Height();
  const int channels = alpha ? 4 : 3;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  // The function and the channel count both follow from alpha and must agree: a 10-pixel row is 40
  // bytes as RGBA and 30 as RGB.
  const auto decode = alpha ? WebPDecodeRGBAInto : WebPDecodeRGBInto;
  if (decode(data.bytes, data.size, pixels.data(), pixels.size(), static_cast<int>(stride)) == nullptr) {
    throw IOCodecError("WebP: damaged picture data");
  }
  StoreRgbaPixels(ctx, pixels.data(), stride, channels, alpha);
}

// An animation's first frame as shown: the frame drawn on the canvas.
void DecodeFirstFrame(IOReadContext& ctx, const WebPData& data, bool alpha) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw IOCodecError("WebP: library version mismatch");
  // The canvas comes out as four bytes per pixel even when the file has no alpha, hence the fixed
  // stride and channel count below; the alpha argument carries the difference.
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  // The decoder owns this buffer, so the pixels are stored before the decoder goes out of scope.
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (decoder == nullptr || !WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) {
    throw IOCodecError("WebP: damaged animation frame");
  }
  StoreRgbaPixels(ctx, frame, static_cast<std::size_t>(ctx.Bitmap().Width()) * 4, 4, alpha);
}

}  // namespace

void ReadWebp(IOReadContext& ctx) {
  const std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  // This is a view of the vector, not a copy, so the vector must not be changed or resized from
  // here on.
  const WebPData data{file.data(), file.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
  if (demux == nullptr) throw IOCodecError("WebP: not a WebP file or damaged header");
  const int width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const int height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  const bool animated = (flags & ANIMATION_FLAG) != 0;
  bool alpha = (flags & ALPHA_FLAG) != 0;
  if (!animated) {
    // A simple-format file has no flags: the bitstream says.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.bytes, data.size, &features) != VP8_STATUS_OK) {
      throw IOCodecError("WebP: damaged picture header");
    }
    alpha = features.has_alpha != 0;
  }
  ReadMetadata(ctx, demux.get());
  ctx.AllocateImage(width, height, ieRGB24);
  ctx.Params().BitsPerSample = 8;
  ctx.Params().SamplesPerPixel = 3;
  if (animated) {
    DecodeFirstFrame(ctx, data, alpha);
  } else {
    DecodeStill(ctx, data, alpha);
  }
}

}  // namespace vorn
