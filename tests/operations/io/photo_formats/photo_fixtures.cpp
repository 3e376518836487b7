/*
 * Encodes bitmaps as HEIC, 10- or 12-bit AVIF and animated WebP so that tests have such files to
 * load. Each writer packs its bitmap into contiguous rows with PackRgbaPixels, hands them to the
 * format's library and stores the result at `path`. libheif writes its file itself; the other two
 * return a memory block that SaveBytes stores and that is freed afterwards. A missing encoder or a
 * failed encoding or write gives false, which lets a test skip or fail.
 */
#include "operations/io/photo_formats/photo_fixtures.h"

#include <avif/avif.h>
#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "operations/io/rgba_pixels.h"

namespace vorn::test {
namespace {

// Buffered bytes may fail to reach the disk only at fclose, so its result counts too. It stands
// first in the condition so that the file is closed even after a short write.
bool SaveBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool WriteHeic(const std::string& path, TIEBitmap& image, int quality, const std::vector<std::uint8_t>& exif,
               const std::vector<std::uint8_t>& profile) {
  if (!heif_have_encoder_for_format(heif_compression_HEVC)) return false;
  const PackedPixels pixels = PackRgbaPixels(image);
  std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    return false;
  }
  heif_encoder_set_lossy_quality(encoder, quality);
  heif_image* picture = nullptr;
  const bool alpha = pixels.channels == 4;
  heif_image_create(pixels.width, pixels.height, heif_colorspace_RGB,
                    alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &picture);
  heif_image_add_plane(picture, heif_channel_interleaved, pixels.width, pixels.height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
  // The library may pad its rows, so `stride` can exceed the packed row length and each row is
  // copied on its own.
  for (int y = 0; y < pixels.height; ++y) {
    std::copy_n(pixels.bytes.data() + y * pixels.Stride(), pixels.Stride(),
                plane + static_cast<std::size_t>(y) * stride);
  }
  if (!profile.empty()) heif_image_set_raw_color_profile(picture, "prof", profile.data(), profile.size());
  heif_image_handle* handle = nullptr;
  const bool encoded =
      heif_context_encode_image(context.get(), picture, encoder, nullptr, &handle).code == heif_error_Ok;
  // Both are released before the result is looked at, so the failing path frees them too; the
  // context keeps the encoded picture.
  heif_encoder_release(encoder);
  heif_image_release(picture);
  if (!encoded) return false;
  // The metadata attaches to the encoded picture through its handle, so it has to come after
  // encoding and before the file is written.
  if (!exif.empty()) heif_context_add_exif_metadata(context.get(), handle, exif.data(), static_cast<int>(exif.size()));
  heif_image_handle_release(handle);
  return heif_context_write_to_file(context.get(), path.c_str()).code == heif_error_Ok;
}

bool WriteDeepAvif(const std::string& path, TIEBitmap& image, int depth) {
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) return false;
  const PackedPixels pixels = PackRgbaPixels(image);
  std::unique_ptr<avifImage, void (*)(avifImage*)> picture(
      avifImageCreate(static_cast<std::uint32_t>(pixels.width), static_cast<std::uint32_t>(pixels.height),
                      static_cast<std::uint32_t>(depth), AVIF_PIXEL_FORMAT_YUV444),
      avifImageDestroy);
  // Identity coefficients put the colour channels into the planes unmixed, and need chroma at full
  // resolution (YUV444); with full range the conversion adds no rounding.
  picture->yuvRange = AVIF_RANGE_FULL;
  picture->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, picture.get());
  rgb.format = pixels.channels == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  const int maximum = (1 << depth) - 1;
  std::vector<std::uint16_t> wide(pixels.bytes.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // Scales 0..255 to 0..maximum with rounding. At 10 bits 128 becomes (128 * 1023 + 127) / 255 =
    // 514, and 514 * 255 / 1023 = 128.1 goes back to 128.
    wide[i] = static_cast<std::uint16_t>((pixels.bytes[i] * maximum + 127) / 255);
  }
  rgb.pixels = reinterpret_cast<std::uint8_t*>(wide.data());
  rgb.rowBytes = static_cast<std::uint32_t>(pixels.Stride() * 2);
  if (avifImageRGBToYUV(picture.get(), &rgb) != AVIF_RESULT_OK) return false;
  std::unique_ptr<avifEncoder, void (*)(avifEncoder*)> encoder(avifEncoderCreate(), avifEncoderDestroy);
  encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData output = AVIF_DATA_EMPTY;
  const bool encoded = avifEncoderWrite(encoder.get(), picture.get(), &output) == AVIF_RESULT_OK;
  const bool saved = encoded && SaveBytes(path, output.data, output.size);
  avifRWDataFree(&output);
  return saved;
}

// Needs at least one frame, since the first sets the canvas, and frames without alpha, since the
// import reads three bytes per pixel.
bool WriteAnimatedWebp(const std::string& path, const std::vector<TIEBitmap*>& frames) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  const int width = frames.front()->Width();
  const int height = frames.front()->Height();
  std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> animation(WebPAnimEncoderNew(width, height, &options),
                                                                         WebPAnimEncoderDelete);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (TIEBitmap* frame : frames) {
    const PackedPixels pixels = PackRgbaPixels(*frame);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = width;
    picture.height = height;
    picture.use_argb = 1;
    WebPPictureImportRGB(&picture, pixels.bytes.data(), static_cast<int>(pixels.Stride()));
    const bool added = WebPAnimEncoderAdd(animation.get(), &picture, timestamp, &config) != 0;
    WebPPictureFree(&picture);
    if (!added) return false;
    timestamp += 100;
  }
  // Times are frame starts, so this empty frame marks the end of the last one: two frames start at
  // 0 and 100 and end at 200.
  WebPAnimEncoderAdd(animation.get(), nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  const bool assembled = WebPAnimEncoderAssemble(animation.get(), &data) != 0;
  const bool saved = assembled && SaveBytes(path, data.bytes, data.size);
  WebPDataClear(&data);
  return saved;
}

}  // namespace vorn::test
