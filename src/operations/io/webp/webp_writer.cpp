/*
 * Encodes the bitmap with libwebp into a memory buffer, then writes that buffer out, adding EXIF
 * and ICC chunks when the parameters supply them. WriteWebp makes the configuration first, because
 * its lossless setting decides how pixels are imported, then connects the output and progress
 * hooks and encodes. Nothing is written to the context until the encoder has succeeded. Small
 * owner structs release the library's memory on both normal and throwing paths.
 */
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"
#include "operations/io/webp/webp_codec.h"

namespace vorn {
namespace {

// The picture and the encoder's output, freed with the library's calls.
struct EncodeState {
  // Both structs need their defaults before anything else touches them; this also lets the
  // destructor run correctly when the import throws.
  EncodeState() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&output);
  }
  ~EncodeState() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&output);
  }
  // A copy would free the library's buffers twice, and the picture holds pointers back into its
  // own EncodeState.
  EncodeState(const EncodeState&) = delete;
  EncodeState& operator=(const EncodeState&) = delete;

  WebPPicture picture;
  WebPMemoryWriter output;
  IOWriteContext* ctx = nullptr;
};

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

struct MuxOutput {
  // Starting empty makes the clearing in the destructor harmless when assembly fails before
  // filling it.
  WebPData data{};
  ~MuxOutput() { WebPDataClear(&data); }
};

// The encoder calls this with percentages, passed on as rows out of 100. It relies on user_data
// holding the EncodeState with ctx set. Returning 1 lets encoding go on; 0 would abort it.
int ReportProgress(int percent, const WebPPicture* picture) {
  auto* state = static_cast<EncodeState*>(picture->user_data);
  state->ctx->ReportRows(percent, 100);
  return 1;
}

WebPConfig EncoderConfig(const TIOParamsVals& params) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw IOCodecError("WebP: library version mismatch");
  if (params.WEBP_Lossless) {
    config.lossless = 1;
    // Keep the colour under fully transparent pixels: lossless means all of it.
    config.exact = 1;
  } else {
    // Out-of-range settings are pulled to the nearest end, so 130 becomes 100 and -5 becomes 0.
    config.quality = static_cast<float>(std::clamp(params.WEBP_Quality, 0, 100));
  }
  return config;
}

void ImportPixels(EncodeState& state, TIEBitmap& bitmap, bool lossless) {
  const PackedPixels pixels = PackRgbaPixels(bitmap);
  state.picture.width = pixels.width;
  state.picture.height = pixels.height;
  // Must be set before the import, which uses it to choose between ARGB and YUV storage. Going
  // through YUV would already lose colour detail in a lossless file.
  state.picture.use_argb = lossless ? 1 : 0;
  const int stride = static_cast<int>(pixels.Stride());
  const int imported = pixels.channels == 4 ? WebPPictureImportRGBA(&state.picture, pixels.bytes.data(), stride)
                                            : WebPPictureImportRGB(&state.picture, pixels.bytes.data(), stride);
  if (!imported) throw IOCodecError("WebP: out of memory");
}

std::string EncoderError(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "WebP: out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "WebP: the picture is larger than 16383 pixels on a side";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "WebP: the picture is too large for a WebP file";
    default: return "WebP: encoding failed (" + std::to_string(static_cast<int>(error)) + ")";
  }
}

// The encoded picture with the EXIF and ICC chunks added where there are any.
void WriteWithMetadata(IOWriteContext& ctx, const WebPMemoryWriter& encoded) {
  const IOExif exif = ExifToWrite(ctx.Params());
  const std::vector<std::uint8_t>* profile = ProfileToWrite(ctx.Params());
  // With nothing to add, the encoder's bytes are already a complete file and the mux step is
  // skipped.
  if (exif.Empty() && profile == nullptr) {
    ctx.Write(encoded.mem, encoded.size);
    return;
  }
  const WebPData image{encoded.mem, encoded.size};
  // The final 1 asks the mux to keep its own copy of the data, as it does for the chunks below,
  // whose WebPData views end with their blocks.
  const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&image, 1));
  if (mux == nullptr) throw IOCodecError("WebP: out of memory");
  if (!exif.Empty()) {
    const WebPData chunk{exif.data.data(), exif.data.size()};
    if (WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 1) != WEBP_MUX_OK) throw IOCodecError("WebP: cannot add EXIF");
  }
  if (profile != nullptr) {
    const WebPData chunk{profile->data(), profile->size()};
    if (WebPMuxSetChunk(mux.get(), "ICCP", &chunk, 1) != WEBP_MUX_OK) throw IOCodecError("WebP: cannot add ICC");
  }
  MuxOutput output;
  if (WebPMuxAssemble(mux.get(), &output.data) != WEBP_MUX_OK) throw IOCodecError("WebP: cannot assemble file");
  ctx.Write(output.data.bytes, output.data.size);
}

}  // namespace

void WriteWebp(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  const WebPConfig config = EncoderConfig(ctx.Params());
  EncodeState state;
  state.ctx = &ctx;
  ImportPixels(state, bitmap, config.lossless != 0);
  state.picture.writer = WebPMemoryWrite;
  // WebPMemoryWrite expects its WebPMemoryWriter here. This and user_data are addresses inside
  // state, which therefore has to stay in place until WebPEncode returns.
  state.picture.custom_ptr = &state.output;
  state.picture.progress_hook = ReportProgress;
  state.picture.user_data = &state;
  if (!WebPEncode(&config, &state.picture)) throw IOCodecError(EncoderError(state.picture.error_code));
  WriteWithMetadata(ctx, state.output);
}

}  // namespace vorn
