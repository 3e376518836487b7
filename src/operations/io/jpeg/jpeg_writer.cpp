// JPEG writer (libjpeg-turbo): quality, DCT method, optimised tables,
// smoothing and progressive scans from the parameters with baseline
// quantisation forced; JFIF density in dots per inch; the markers list
// (EXIF and IPTC brought up to date) written back except APP14.
#include <algorithm>
#include <vector>

#include "operations/io/jpeg/jpeg_codec.h"
#include "operations/io/jpeg/jpeg_error_manager.h"
#include "operations/io/jpeg/jpeg_metadata.h"

namespace vorn {
namespace {

constexpr int kDefaultDpi = 300;
constexpr int kMaxDensity = 0xFFFF;

J_COLOR_SPACE TargetColourSpace(IOJPEGColorSpace space) {
  switch (space) {
    case IOJPEGColorSpace::ioJPEG_GRAYLEV: return JCS_GRAYSCALE;
    case IOJPEGColorSpace::ioJPEG_YCbCr: return JCS_YCbCr;
    case IOJPEGColorSpace::ioJPEG_CMYK: return JCS_CMYK;
    case IOJPEGColorSpace::ioJPEG_YCbCrK: return JCS_YCCK;
    default: return JCS_RGB;
  }
}

UINT16 Density(int dpi) { return static_cast<UINT16>(dpi == 0 ? kDefaultDpi : std::clamp(dpi, 1, kMaxDensity)); }

// The markers to write, in list order: APP14 never (the encoder writes its
// own where the colour space needs one), nor the source's JFIF APP0, which
// the encoder has just written with the current density.
std::vector<IOMarker> MarkersToWrite(TIOParamsVals& params) {
  UpdateMarkerList(params);
  std::vector<IOMarker> markers;
  for (const IOMarker& m : params.JPEG_MarkerList) {
    if (m.code == kMarkerAPP14 || IsJfifMarker(m) || m.data.size() > kMaxMarkerPayload) continue;
    markers.push_back(m);
  }
  return markers;
}

// CMYK output is stored inverted, as Adobe applications write it.
void BgrToInvertedCmyk(const std::uint8_t* bgr, int width, std::uint8_t* cmyk) {
  for (int x = 0; x < width; ++x) {
    const int b = bgr[3 * x];
    const int g = bgr[3 * x + 1];
    const int r = bgr[3 * x + 2];
    const int top = std::max({r, g, b});
    cmyk[4 * x] = static_cast<std::uint8_t>(top == 0 ? 0 : (r * 255 + top / 2) / top);
    cmyk[4 * x + 1] = static_cast<std::uint8_t>(top == 0 ? 0 : (g * 255 + top / 2) / top);
    cmyk[4 * x + 2] = static_cast<std::uint8_t>(top == 0 ? 0 : (b * 255 + top / 2) / top);
    cmyk[4 * x + 3] = static_cast<std::uint8_t>(top);
  }
}

struct EncodeScratch {
  std::vector<IOMarker> markers;
  std::vector<std::uint8_t> cmykLine;
};

// The calls below reach the library; they hold nothing with a destructor
// (see the error manager's rules).
void SetUp(j_compress_ptr cinfo, TIEBitmap& source, const TIOParamsVals& params) {
  const J_COLOR_SPACE target = TargetColourSpace(params.JPEG_ColorSpace);
  const bool cmyk = target == JCS_CMYK || target == JCS_YCCK;
  cinfo->image_width = static_cast<JDIMENSION>(source.Width());
  cinfo->image_height = static_cast<JDIMENSION>(source.Height());
  cinfo->input_components = cmyk ? 4 : 3;
  cinfo->in_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_colorspace(cinfo, target);
  cinfo->density_unit = kDensityDotsPerInch;
  cinfo->X_density = Density(params.DpiX);
  cinfo->Y_density = Density(params.DpiY);
  cinfo->dct_method = DctMethodOf(params.JPEG_DCTMethod);
  cinfo->optimize_coding = params.JPEG_OptimalHuffman ? TRUE : FALSE;
  cinfo->smoothing_factor = std::clamp(params.JPEG_Smooth, 0, 100);
  jpeg_set_quality(cinfo, std::clamp(params.JPEG_Quality, 1, 100), TRUE);
  if (params.JPEG_Progressive) jpeg_simple_progression(cinfo);
}

void WriteMarkers(j_compress_ptr cinfo, const std::vector<IOMarker>& markers) {
  for (const IOMarker& m : markers) {
    jpeg_write_marker(cinfo, m.code, m.data.data(), static_cast<unsigned>(m.data.size()));
  }
}

void EncodeRows(j_compress_ptr cinfo, TIEBitmap& source, IOWriteContext& ctx, std::uint8_t* cmykLine) {
  const int height = source.Height();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = source.Row(y);
    if (cmykLine != nullptr) BgrToInvertedCmyk(row, source.Width(), cmykLine);
    JSAMPROW sample = cmykLine != nullptr ? cmykLine : row;
    jpeg_write_scanlines(cinfo, &sample, 1);
    ctx.ReportRows(y + 1, height);
  }
}

void Encode(IOWriteContext& ctx, TIEBitmap& source, EncodeScratch& scratch) {
  jpeg_compress_struct cinfo{};
  const JpegCompressGuard guard(&cinfo);
  JpegErrorManager errors;
  cinfo.err = InstallJpegErrorManager(errors);
  if (setjmp(errors.jump) != 0) throw EIEJpegException(errors.message);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, ctx.Output());
  SetUp(&cinfo, source, ctx.Params());
  if (cinfo.in_color_space == JCS_CMYK) scratch.cmykLine.resize(static_cast<std::size_t>(source.Width()) * 4);
  jpeg_start_compress(&cinfo, TRUE);
  WriteMarkers(&cinfo, scratch.markers);
  EncodeRows(&cinfo, source, ctx, scratch.cmykLine.empty() ? nullptr : scratch.cmykLine.data());
  jpeg_finish_compress(&cinfo);
}

}  // namespace

void WriteJpeg(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    ctx.Fail("empty image");
    return;
  }
  // Other kinds become 24-bit in place; a 1-bit buffer is written from a
  // 24-bit copy and stays as it is.
  if (bitmap.Kind() != ieRGB24 && bitmap.Kind() != ieBW1) bitmap.ConvertTo(ieRGB24);
  TIEBitmap copy;
  if (bitmap.Kind() == ieBW1) {
    copy.Assign(bitmap);
    copy.ConvertTo(ieRGB24);
  }
  TIEBitmap& source = bitmap.Kind() == ieBW1 ? copy : bitmap;
  const RowAccessScope readOnly(source, ieRowRead);
  EncodeScratch scratch;
  scratch.markers = MarkersToWrite(ctx.Params());
  try {
    Encode(ctx, source, scratch);
  } catch (const EIEJpegException& error) {
    ctx.Fail(error.what());
  }
}

}  // namespace vorn
