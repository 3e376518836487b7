/*
 * Turns the context's bitmap into a JPEG 2000 file in memory and hands it over in one Write.
 * WriteJpeg2000 gets a 24-bit version of the picture, MakeImage spreads it into OpenJPEG's
 * separate component planes, and Encode compresses those into a byte vector with the settings from
 * EncoderParameters. The whole file is held back because a .jp2 file gets its resolution added
 * after encoding.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/jpeg2000/jp2_resolution_box.h"
#include "operations/io/jpeg2000/jpeg2000_parts.h"
#include "operations/io/jpeg2000/jpeg2000_stream.h"

namespace vorn {
namespace {

// OpenJPEG's default; smaller pictures get fewer levels, since each level
// halves the picture and the smallest must keep at least one pixel.
constexpr int kMaxResolutions = 6;

// One colour component is written when the bitmap is bilevel or when the parameters ask for 1 bit
// or 1 sample per pixel; the samples are still 8 bits deep.
bool WritesGrey(IOWriteContext& ctx) {
  const TIOParamsVals& params = ctx.Params();
  return ctx.Bitmap().Kind() == ieBW1 || params.BitsPerSample == 1 || params.SamplesPerPixel == 1;
}

// Colour comes from `source`, which must be 24-bit with blue first, and alpha from `original`, so
// both must have the same size. Alpha follows the colour planes: component 1 after grey, component
// 3 after RGB.
OpjImage MakeImage(TIEBitmap& source, TIEBitmap& original, bool grey, bool alpha) {
  const auto width = static_cast<OPJ_UINT32>(source.Width());
  const auto height = static_cast<OPJ_UINT32>(source.Height());
  const int colourCount = grey ? 1 : 3;
  const int count = colourCount + (alpha ? 1 : 0);
  std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(count));
  for (auto& p : parameters) {
    p = {};
    p.dx = p.dy = 1;
    p.w = width;
    p.h = height;
    p.prec = 8;
  }
  OpjImage image(
      opj_image_create(static_cast<OPJ_UINT32>(count), parameters.data(), grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) throw IOCodecError("JPEG 2000 image could not be made");
  // Encode reads x1 and y1 back as width and height, which holds because the image's origin stays
  // at 0.
  image->x1 = width;
  image->y1 = height;
  if (alpha) image->comps[colourCount].alpha = 1;
  for (OPJ_UINT32 y = 0; y < height; ++y) {
    const std::uint8_t* row = source.Row(static_cast<int>(y));
    // The planes have no row padding: in a picture 100 wide, row 2 starts at sample 200.
    const std::size_t base = static_cast<std::size_t>(y) * width;
    for (OPJ_UINT32 x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 3 * x;
      if (grey) {
        image->comps[0].data[base + x] = Luminance(p[2], p[1], p[0]);
      } else {
        image->comps[0].data[base + x] = p[2];
        image->comps[1].data[base + x] = p[1];
        image->comps[2].data[base + x] = p[0];
      }
    }
    if (alpha) {
      const std::uint8_t* a = original.Alpha().Row(static_cast<int>(y));
      for (OPJ_UINT32 x = 0; x < width; ++x) image->comps[colourCount].data[base + x] = a[x];
    }
  }
  return image;
}

opj_cparameters_t EncoderParameters(const TIOParamsVals& params, int width, int height, int components) {
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.cp_disto_alloc = 1;
  // A rate between 0 and 1 is the share of the uncompressed size to aim for: 0.1 becomes a 10:1
  // ratio with the irreversible wavelet. Zero, negative values and 1 or more select lossless.
  const double rate = params.J2000_Rate;
  if (rate > 0 && rate < 1) {
    parameters.irreversible = 1;
    parameters.tcp_rates[0] = static_cast<float>(1.0 / rate);
  } else {
    parameters.tcp_rates[0] = 0;  // lossless
  }
  // The colour transform needs three planes; grey with alpha has two and goes without it.
  parameters.tcp_mct = components >= 3 ? 1 : 0;
  // Drops levels until 2^(levels-1) fits the shorter side: for 5 pixels, 32, 16 and 8 are too
  // large and 4 fits, so 3 resolutions remain.
  int resolutions = kMaxResolutions;
  while (resolutions > 1 && (1 << (resolutions - 1)) > std::min(width, height)) --resolutions;
  parameters.numresolution = resolutions;
  return parameters;
}

std::vector<std::uint8_t> Encode(IOWriteContext& ctx, opj_image_t* image, bool jp2) {
  OpjCodec codec(opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) throw IOCodecError("JPEG 2000 encoder could not start");
  OpjMessages messages;
  messages.Attach(codec.get());
  opj_cparameters_t parameters = EncoderParameters(ctx.Params(), static_cast<int>(image->x1),
                                                   static_cast<int>(image->y1), static_cast<int>(image->numcomps));
  if (!opj_setup_encoder(codec.get(), &parameters, image)) throw IOCodecError(messages.Error("encoder set-up failed"));
  OpjMemoryOutput output;
  OpjStream stream = OpenOutputStream(output);
  if (!stream) throw IOCodecError("JPEG 2000 stream could not be made");
  const bool encoded = opj_start_compress(codec.get(), image, stream.get()) != 0 &&
                       opj_encode(codec.get(), stream.get()) != 0 && opj_end_compress(codec.get(), stream.get()) != 0;
  if (!encoded) throw IOCodecError(messages.Error("JPEG 2000 encoding failed"));
  stream.reset();  // flushes the stream's buffer into `output`
  return std::move(output.bytes);
}

}  // namespace

void WriteJpeg2000(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  const bool grey = WritesGrey(ctx);
  const bool alpha = bitmap.HasAlpha();
  TIEBitmap scratch;
  TIEBitmap& source = WithKind(bitmap, scratch, ieRGB24);
  OpjImage image = MakeImage(source, bitmap, grey, alpha);
  ctx.ReportRows(bitmap.Height() / 2, bitmap.Height());
  // Any other extension gets a bare codestream, which has no boxes to carry the resolution.
  const bool jp2 = ExtensionOf(ctx.FileName()) == ".jp2";
  std::vector<std::uint8_t> file = Encode(ctx, image.get(), jp2);
  if (jp2) {
    const TIOParamsVals& params = ctx.Params();
    // A DPI that is not positive becomes 300 for that axis alone: 0 and 150 give 300 x 150.
    AddJp2Resolution(file, {params.DpiX > 0 ? params.DpiX : 300, params.DpiY > 0 ? params.DpiY : 300});
  }
  ctx.Write(file.data(), file.size());
  ctx.ReportRows(bitmap.Height(), bitmap.Height());
}

}  // namespace vorn
