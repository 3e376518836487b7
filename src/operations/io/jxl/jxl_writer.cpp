/*
 * Compresses the bitmap with libjxl and passes the result on in chunks. WriteJxl takes one encoder
 * through a fixed order: boxes are switched on first, then come header, colour profile, Exif,
 * frame settings and pixels, and the input is closed before WriteOutput drains the encoder. A
 * distance of 0 or less means lossless, a choice SetHeader and SetQuality must agree on.
 */
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/jxl/jxl_codec.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"

namespace vorn {
namespace {

// The encoder's range of distances; 0 is the lossless mode.
constexpr float kMaxDistance = 25.0F;
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

// Turns a refused libjxl call into an IOCodecError that says which step failed.
void Check(JxlEncoderStatus status, const char* what) {
  if (status != JXL_ENC_SUCCESS) throw IOCodecError(std::string("JPEG XL: ") + what);
}

void SetHeader(JxlEncoder* encoder, const PackedPixels& pixels, bool lossless) {
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = static_cast<std::uint32_t>(pixels.width);
  info.ysize = static_cast<std::uint32_t>(pixels.height);
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  // libjxl counts alpha as an extra channel, so both fields must be set together.
  if (pixels.channels == 4) {
    info.alpha_bits = 8;
    info.num_extra_channels = 1;
  }
  // Lossless keeps the pixels in their own colour space; lossy works in
  // the encoder's perceptual one.
  info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
  Check(JxlEncoderSetBasicInfo(encoder, &info), "the picture's size or depth is refused");
}

void SetColourProfile(JxlEncoder* encoder, const TIOParamsVals& params) {
  // Having no profile and having one that libjxl refuses both end in sRGB; a refused profile does
  // not fail the write.
  if (const std::vector<std::uint8_t>* profile = ProfileToWrite(params)) {
    if (JxlEncoderSetICCProfile(encoder, profile->data(), profile->size()) == JXL_ENC_SUCCESS) return;
  }
  JxlColorEncoding srgb;
  JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
  Check(JxlEncoderSetColorEncoding(encoder, &srgb), "cannot set the colour encoding");
}

// The Exif box: a 4-byte offset to the TIFF header, then the block.
void AddExifBox(JxlEncoder* encoder, const TIOParamsVals& params) {
  const IOExif exif = ExifToWrite(params);
  if (exif.Empty()) return;
  // The offset is 0, so the block follows directly: 100 bytes of Exif make a box of 104.
  std::vector<std::uint8_t> box(4, 0);
  box.insert(box.end(), exif.data.begin(), exif.data.end());
  Check(JxlEncoderAddBox(encoder, "Exif", box.data(), box.size(), JXL_FALSE), "cannot add the EXIF box");
}

void SetQuality(JxlEncoderFrameSettings* settings, double distance) {
  if (distance <= 0.0) {
    Check(JxlEncoderSetFrameLossless(settings, JXL_TRUE), "lossless mode refused");
    Check(JxlEncoderSetFrameDistance(settings, 0.0F), "distance refused");
    return;
  }
  // Clamps 40 to 25 and 0.001 to 0.01, so a tiny positive distance cannot round to 0, which stands
  // for lossless.
  Check(JxlEncoderSetFrameDistance(settings, std::clamp(static_cast<float>(distance), 0.01F, kMaxDistance)),
        "distance refused");
}

void WriteOutput(IOWriteContext& ctx, JxlEncoder* encoder) {
  std::vector<std::uint8_t> chunk(kOutputChunk);
  for (;;) {
    // Set afresh each round because the encoder moves both: if 5536 of 65536 bytes are left
    // available, 60000 were produced.
    std::uint8_t* next = chunk.data();
    std::size_t available = chunk.size();
    const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &available);
    // Written before the status is examined, because the last bytes arrive together with
    // JXL_ENC_SUCCESS. When Write returns false, output stops here without an exception.
    if (!ctx.Write(chunk.data(), chunk.size() - available)) return;
    if (status == JXL_ENC_SUCCESS) return;
    // A full chunk is normal and starts another round; other statuses throw.
    Check(status == JXL_ENC_NEED_MORE_OUTPUT ? JXL_ENC_SUCCESS : status, "encoding failed");
  }
}

}  // namespace

void WriteJxl(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  const TIOParamsVals& params = ctx.Params();
  const bool lossless = params.JXL_Distance <= 0.0;
  const PackedPixels pixels = PackRgbaPixels(bitmap);
  const JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  const JxlThreadParallelRunnerPtr runner =
      JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
  if (encoder == nullptr || runner == nullptr) throw IOCodecError("JPEG XL: out of memory");
  Check(JxlEncoderSetParallelRunner(encoder.get(), JxlThreadParallelRunner, runner.get()), "no threads");
  // Boxes must be enabled before one is added, so the Exif block is looked up here already.
  const bool boxes = !ExifToWrite(params).Empty();
  if (boxes) Check(JxlEncoderUseBoxes(encoder.get()), "cannot use boxes");
  SetHeader(encoder.get(), pixels, lossless);
  SetColourProfile(encoder.get(), params);
  if (boxes) AddExifBox(encoder.get(), params);
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
  if (settings == nullptr) throw IOCodecError("JPEG XL: out of memory");
  SetQuality(settings, params.JXL_Distance);
  const JxlPixelFormat format{static_cast<std::uint32_t>(pixels.channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  Check(JxlEncoderAddImageFrame(settings, &format, pixels.bytes.data(), pixels.bytes.size()), "the picture is refused");
  ctx.ReportRows(1, 2);
  // Tells the encoder that no more frames or boxes follow; without it the output could not be
  // completed.
  JxlEncoderCloseInput(encoder.get());
  WriteOutput(ctx, encoder.get());
}

}  // namespace vorn
