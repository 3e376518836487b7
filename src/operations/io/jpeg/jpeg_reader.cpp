// JPEG reader (libjpeg-turbo): decode into 24-bit RGB (full size, or reduced
// by the decoder for thumbnails), or row by row into a JpegRowSink; JFIF
// density to DPI; COM and APP0..APP15 markers into the parameters.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/jpeg/jpeg_codec.h"
#include "operations/io/jpeg/jpeg_error_manager.h"
#include "operations/io/jpeg/jpeg_file_source.h"
#include "operations/io/jpeg/jpeg_metadata.h"
#include "operations/io/jpeg/jpeg_row_reader.h"

namespace vorn {
namespace {

constexpr unsigned kMaxSavedMarker = 0xFFFF;

void SaveMarkers(j_decompress_ptr cinfo) {
  jpeg_save_markers(cinfo, JPEG_COM, kMaxSavedMarker);
  for (int n = 0; n < 16; ++n) jpeg_save_markers(cinfo, JPEG_APP0 + n, kMaxSavedMarker);
}

void CollectMarkers(j_decompress_ptr cinfo, TIOParamsVals& params) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    params.JPEG_MarkerList.push_back({m->marker, std::vector<std::uint8_t>(m->data, m->data + m->data_length)});
  }
  ReadMarkerRecords(params);
}

IOJPEGColorSpace ColourSpaceOf(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return IOJPEGColorSpace::ioJPEG_GRAYLEV;
    case JCS_RGB: return IOJPEGColorSpace::ioJPEG_RGB;
    case JCS_CMYK: return IOJPEGColorSpace::ioJPEG_CMYK;
    case JCS_YCCK: return IOJPEGColorSpace::ioJPEG_YCbCrK;
    default: return IOJPEGColorSpace::ioJPEG_YCbCr;
  }
}

void SetParameters(j_decompress_ptr cinfo, TIOParamsVals& params) {
  // Unit 0 makes the densities a pixel aspect ratio, not a resolution:
  // libjpeg writes 1:1 by default, which is no reason to load at 1 dpi. Such
  // a file keeps the default resolution of a file that states none.
  if (cinfo->saw_JFIF_marker && cinfo->density_unit != kDensityAspectOnly) {
    // Dots per centimetre are turned into dots per inch, keeping the
    // integer part.
    const bool perCm = cinfo->density_unit == kDensityDotsPerCm;
    params.DpiX = perCm ? static_cast<int>(cinfo->X_density * 2.54) : cinfo->X_density;
    params.DpiY = perCm ? static_cast<int>(cinfo->Y_density * 2.54) : cinfo->Y_density;
  }
  params.JPEG_ColorSpace = ColourSpaceOf(cinfo->jpeg_color_space);
  params.JPEG_Progressive = cinfo->progressive_mode != 0;
  params.BitsPerSample = cinfo->data_precision;
  params.SamplesPerPixel = cinfo->num_components == 1 ? 1 : (cinfo->num_components >= 4 ? 4 : 3);
}

// Adobe applications store CMYK inverted (and say so with an APP14 marker).
void CmykToBgr(const std::uint8_t* cmyk, int width, bool inverted, std::uint8_t* bgr) {
  for (int x = 0; x < width; ++x) {
    int c = cmyk[4 * x];
    int m = cmyk[4 * x + 1];
    int y = cmyk[4 * x + 2];
    int k = cmyk[4 * x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[3 * x] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

// Calls the library; holds nothing with a destructor (see the error
// manager's rules).
void DecodeRows(j_decompress_ptr cinfo, IOReadContext& ctx, std::uint8_t* cmykLine) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const int height = static_cast<int>(cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    std::uint8_t* row = bitmap.Row(y);
    JSAMPROW target = cmyk ? cmykLine : row;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
    if (cmyk) CmykToBgr(cmykLine, static_cast<int>(cinfo->output_width), cinfo->saw_Adobe_marker, row);
    ctx.RowsWritten(y + 1);
    ctx.ReportRows(y + 1, height);
  }
}

// The same rows handed to `sink` one at a time, decoded where it asks or
// into `line`.
void StreamRows(j_decompress_ptr cinfo, IOReadContext& ctx, std::uint8_t* line, std::uint8_t* cmykLine,
                JpegRowSink& sink) {
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const int height = static_cast<int>(cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    std::uint8_t* row = sink.RowTarget();
    if (row == nullptr) row = line;
    JSAMPROW target = cmyk ? cmykLine : row;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
    if (cmyk) CmykToBgr(cmykLine, static_cast<int>(cinfo->output_width), cinfo->saw_Adobe_marker, row);
    sink.Row(row);
    ctx.ReportRows(y + 1, height);
  }
}

// The largest of the decoder's own reductions (1/8, 1/4, 1/2) that keeps
// the longer side at least `atLeast` pixels long; none when 0.
void ReduceScale(j_decompress_ptr cinfo, int atLeast) {
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  if (atLeast > 0) {
    const JDIMENSION longer = std::max(cinfo->image_width, cinfo->image_height);
    for (unsigned denom : {8u, 4u, 2u}) {
      if ((longer + denom - 1) / denom >= static_cast<JDIMENSION>(atLeast)) {
        cinfo->scale_denom = denom;
        break;
      }
    }
  }
  jpeg_calc_output_dimensions(cinfo);
}

// Scratch memory lives with the caller: objects of this frame that change
// after setjmp are unreliable once longjmp has come back.
struct DecodeScratch {
  std::vector<std::uint8_t> cmykLine;
  std::vector<std::uint8_t> line;  // the row handed to a sink
  JpegFileSource source;
  std::vector<JOCTET> input;
};

// Whether the rows go to `sink`: asked once the header and the size are
// known, after the checks a buffer of that size would have to pass.
bool SinkTakesRows(j_decompress_ptr cinfo, IOReadContext& ctx, JpegRowSink* sink) {
  if (sink == nullptr) return false;
  const int width = static_cast<int>(cinfo->output_width), height = static_cast<int>(cinfo->output_height);
  ctx.CheckAnnouncedSize(width, height);
  return sink->Begin(width, height, ctx.Params());
}

void Decode(IOReadContext& ctx, DecodeScratch& scratch, JpegRowSink* sink) {
  jpeg_decompress_struct cinfo{};
  const JpegDecompressGuard guard(&cinfo);
  JpegErrorManager errors;
  cinfo.err = InstallJpegErrorManager(errors);
  if (setjmp(errors.jump) != 0) throw EIEJpegException(errors.message);
  jpeg_create_decompress(&cinfo);
  UseJpegFileSource(&cinfo, scratch.source, ctx.Input().Handle(), scratch.input);
  SaveMarkers(&cinfo);
  jpeg_read_header(&cinfo, TRUE);
  CollectMarkers(&cinfo, ctx.Params());
  SetParameters(&cinfo, ctx.Params());
  ReduceScale(&cinfo, ctx.Params().JPEG_DecodeAtLeast);
  const bool toSink = SinkTakesRows(&cinfo, ctx, sink);
  if (!toSink) {
    ctx.AllocateImageInOrder(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), ieRGB24,
                             IORowOrder::topDown);
  }
  // The file's own size, also when it is decoded smaller.
  ctx.Params().Width = static_cast<int>(cinfo.image_width);
  ctx.Params().Height = static_cast<int>(cinfo.image_height);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  cinfo.dct_method = DctMethodOf(ctx.Params().JPEG_DCTMethod);
  if (cmyk) scratch.cmykLine.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
  if (toSink) scratch.line.resize(static_cast<std::size_t>(cinfo.output_width) * 3);
  jpeg_start_decompress(&cinfo);
  if (toSink) {
    StreamRows(&cinfo, ctx, scratch.line.data(), scratch.cmykLine.data(), *sink);
  } else {
    DecodeRows(&cinfo, ctx, scratch.cmykLine.data());
  }
  jpeg_finish_decompress(&cinfo);
}

}  // namespace

void ReadJpegInto(IOReadContext& ctx, JpegRowSink* sink) {
  DecodeScratch scratch;
  try {
    Decode(ctx, scratch, sink);
  } catch (const EIEJpegException& error) {
    ctx.Fail(error.what());
  }
}

void ReadJpeg(IOReadContext& ctx) { ReadJpegInto(ctx, nullptr); }

}  // namespace vorn
