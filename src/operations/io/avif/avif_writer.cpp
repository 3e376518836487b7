/*
 * Turns a bitmap into an AVIF file in memory and writes it out in one piece. WriteAvif packs the
 * pixels, YuvImage converts them to an image of libavif's own, AttachMetadata adds profile and
 * EXIF, and Configure sets up the encoder. The lossless switch acts in two places that must agree:
 * the colour matrix in YuvImage and the quantiser in Configure.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "operations/io/avif/avif_codec.h"
#include "operations/io/io_error.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"

namespace vorn {
namespace {

struct EncoderDeleter {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

// Owns the encoder's output, so the bytes are freed also when encoding or writing throws.
struct EncodedFile {
  avifRWData data = AVIF_DATA_EMPTY;
  ~EncodedFile() { avifRWDataFree(&data); }
};

// Quality 0..100 onto the AV1 quantiser 63..0, as the library's own
// quality setting does in its later versions.
int QuantizerForQuality(int quality) { return ((100 - std::clamp(quality, 0, 100)) * 63 + 50) / 100; }

// Lossless needs full-range 4:4:4 with the identity matrix (no YUV
// rounding) and quantiser 0; lossy keeps 4:4:4 too, so thin coloured
// lines are not smeared.
AvifImagePtr YuvImage(const PackedPixels& pixels, bool lossless) {
  AvifImagePtr image(avifImageCreate(static_cast<std::uint32_t>(pixels.width),
                                     static_cast<std::uint32_t>(pixels.height), 8, AVIF_PIXEL_FORMAT_YUV444));
  if (image == nullptr) throw IOCodecError("AVIF: out of memory");
  image->yuvRange = AVIF_RANGE_FULL;
  // Set before the conversion below, which takes the matrix and the range from the image.
  if (lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image.get());
  rgb.depth = 8;
  rgb.format = pixels.channels == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  // The library's struct has a non-const pointer for both directions; converting from RGB to YUV
  // only reads through it.
  rgb.pixels = const_cast<std::uint8_t*>(pixels.bytes.data());
  rgb.rowBytes = static_cast<std::uint32_t>(pixels.Stride());
  if (const avifResult result = avifImageRGBToYUV(image.get(), &rgb); result != AVIF_RESULT_OK) {
    throw IOCodecError(AvifError("colour conversion failed", result));
  }
  return image;
}

void AttachMetadata(avifImage& image, const TIOParamsVals& params) {
  if (const std::vector<std::uint8_t>* profile = ProfileToWrite(params)) {
    avifImageSetProfileICC(&image, profile->data(), profile->size());
  }
  const IOExif exif = ExifToWrite(params);
  if (!exif.Empty()) avifImageSetMetadataExif(&image, exif.data.data(), exif.data.size());
}

void Configure(avifEncoder& encoder, const TIOParamsVals& params) {
  const int quantizer = params.AVIF_Lossless ? AVIF_QUANTIZER_LOSSLESS : QuantizerForQuality(params.AVIF_Quality);
  // Equal minimum and maximum pin the quantiser to one value. Quality 75, for example, gives (25 *
  // 63 + 50) / 100 = 16, and alpha gets the same as colour.
  encoder.minQuantizer = encoder.maxQuantizer = quantizer;
  encoder.minQuantizerAlpha = encoder.maxQuantizerAlpha = quantizer;
  encoder.speed = std::clamp(params.AVIF_Speed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  encoder.maxThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

void WriteAvif(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  // Checked before the conversion, so that an installation without an encoder fails at once with a
  // clear message.
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
    throw IOCodecError("AVIF: no AV1 encoder is installed");
  }
  const TIOParamsVals& params = ctx.Params();
  // The packed pixels are a temporary that lives until this statement ends; by then the image
  // holds its own YUV planes.
  const AvifImagePtr image = YuvImage(PackRgbaPixels(bitmap), params.AVIF_Lossless);
  ctx.ReportRows(1, 2);
  AttachMetadata(*image, params);
  const std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
  if (encoder == nullptr) throw IOCodecError("AVIF: out of memory");
  Configure(*encoder, params);
  EncodedFile output;
  if (const avifResult result = avifEncoderWrite(encoder.get(), image.get(), &output.data); result != AVIF_RESULT_OK) {
    throw IOCodecError(AvifError("encoding failed", result));
  }
  ctx.Write(output.data.data, output.data.size);
}

}  // namespace vorn
