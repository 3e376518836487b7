/*
 * Reads the whole file into memory, has libavif parse it, then decodes a picture and hands it on
 * as 8-bit rows. ReadAvif sets the order: metadata and the image size come from the parsed header,
 * before the pixels are decoded. StorePixels then converts YUV to RGB in a temporary buffer and
 * passes that to StoreRgbaPixels. Library failures leave as IOCodecError.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include "operations/io/avif/avif_codec.h"
#include "operations/io/io_error.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"

namespace vorn {
namespace {

struct DecoderDeleter {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

std::vector<std::uint8_t> Bytes(const avifRWData& data) {
  return data.data == nullptr ? std::vector<std::uint8_t>{}
                              : std::vector<std::uint8_t>(data.data, data.data + data.size);
}

void ReadMetadata(IOReadContext& ctx, const avifImage& image) {
  StoreReadMetadata(ctx.Params(), ExifFromPayload(image.exif.data, image.exif.size), Bytes(image.icc));
}

// The decoded YUV picture as 8-bit RGB or RGBA rows in the buffer.
void StorePixels(IOReadContext& ctx, const avifImage& image, bool alpha) {
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, &image);
  // The defaults take over the image's own depth, so 8 is set after them. The row size comes last
  // because the pixel size depends on depth and format: a width of 10 takes 40 bytes with alpha
  // and 30 without.
  rgb.depth = 8;
  rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.rowBytes = image.width * avifRGBImagePixelSize(&rgb);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgb.rowBytes) * image.height);
  rgb.pixels = pixels.data();
  if (const avifResult result = avifImageYUVToRGB(&image, &rgb); result != AVIF_RESULT_OK) {
    throw IOCodecError(AvifError("colour conversion failed", result));
  }
  StoreRgbaPixels(ctx, pixels.data(), rgb.rowBytes, alpha ? 4 : 3, alpha);
}

}  // namespace

void ReadAvif(IOReadContext& ctx) {
  // The decoder reads straight from this memory without copying it, so the vector is declared
  // first and outlives the decoder.
  const std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
  if (decoder == nullptr) throw IOCodecError("AVIF: out of memory");
  decoder->ignoreXMP = AVIF_TRUE;
  // Files from cameras and phones often miss a box the standard requires
  // but nothing needs; open them as other programs do.
  decoder->strictFlags = AVIF_STRICT_DISABLED;
  avifResult result = avifDecoderSetIOMemory(decoder.get(), file.data(), file.size());
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) throw IOCodecError(AvifError("not a readable AVIF file", result));
  const avifImage& header = *decoder->image;
  ReadMetadata(ctx, header);
  ctx.AllocateImage(static_cast<int>(header.width), static_cast<int>(header.height), ieRGB24);
  ctx.Params().BitsPerSample = 8;
  ctx.Params().SamplesPerPixel = 3;
  if (result = avifDecoderNextImage(decoder.get()); result != AVIF_RESULT_OK) {
    throw IOCodecError(AvifError("damaged picture data", result));
  }
  const avifImage& image = *decoder->image;
  if (image.width != header.width || image.height != header.height) {
    throw IOCodecError("AVIF: the picture is not the size its header announces");
  }
  StorePixels(ctx, image, decoder->alphaPresent && image.alphaPlane != nullptr);
}

}  // namespace vorn
