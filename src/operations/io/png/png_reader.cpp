// PNG reader (libpng): every colour type and depth into a 24-bit buffer,
// with an alpha channel for alpha and tRNS; bilevel images into a 1-bit
// buffer; pHYs to DPI.
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "operations/io/png/png_codec.h"

namespace vorn {
namespace {

// What libpng says about the file, read after png_read_info.
struct PngLayout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool interlaced = false;
  bool transparency = false;
  bool bilevel = false;   // goes to a 1-bit buffer
  bool inverted = false;  // a palette of white then black
  bool alpha = false;     // the decoded rows carry alpha
};

// Everything that changes after setjmp lives here, outside the frame that
// calls setjmp.
struct DecodeScratch {
  PngLayout layout;
  std::vector<png_byte> line;
  std::vector<png_byte> image;  // interlaced files: the whole picture
  int passes = 1;
};

bool BlackWhitePalette(png_structp png, png_infop info, bool& inverted) {
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) == 0 || count != 2) return false;
  const auto is = [](const png_color& c, int v) { return c.red == v && c.green == v && c.blue == v; };
  inverted = is(palette[0], 255) && is(palette[1], 0);
  return (is(palette[0], 0) && is(palette[1], 255)) || inverted;
}

void ReadLayout(png_structp png, png_infop info, PngLayout& layout) {
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  layout.bitDepth = png_get_bit_depth(png, info);
  layout.colourType = png_get_color_type(png, info);
  layout.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  layout.transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (layout.bitDepth == 1 && !layout.transparency) {
    layout.bilevel = layout.colourType == PNG_COLOR_TYPE_GRAY ||
                     (layout.colourType == PNG_COLOR_TYPE_PALETTE && BlackWhitePalette(png, info, layout.inverted));
  }
  layout.alpha = (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0 || layout.transparency;
}

void SetParameters(png_structp png, png_infop info, const PngLayout& layout, TIOParamsVals& params) {
  params.BitsPerSample = layout.bitDepth;
  params.SamplesPerPixel =
      (layout.colourType & PNG_COLOR_MASK_COLOR) != 0 && layout.colourType != PNG_COLOR_TYPE_PALETTE ? 3 : 1;
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    params.DpiX = DpiFromPixelsPerMetre(x);
    params.DpiY = DpiFromPixelsPerMetre(y);
  }
}

// EXIF (eXIf) and the ICC profile (iCCP) go to the parameters' records, so
// that a later JPEG save carries them.
void ReadRecords(png_structp png, png_infop info, TIOParamsVals& params) {
  png_bytep exif = nullptr;
  png_uint_32 exifSize = 0;
  if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exif != nullptr) {
    params.EXIF.data.assign(exif, exif + exifSize);
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileSize = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) != 0 && profile != nullptr) {
    params.ICCProfile.assign(profile, profile + profileSize);
  }
}

void SetTransformations(png_structp png, const PngLayout& layout) {
  if (layout.bilevel) {
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE && layout.inverted) png_set_invert_mono(png);
    return;
  }
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
}

// Copies one decoded row (BGR or BGRA, or packed bits) into the buffer.
void StoreRow(TIEBitmap& bitmap, const PngLayout& layout, int y, const png_byte* line) {
  const int width = static_cast<int>(layout.width);
  std::uint8_t* row = bitmap.Row(y);
  if (layout.bilevel) {
    std::memcpy(row, line, static_cast<std::size_t>((width + 7) / 8));
  } else if (!layout.alpha) {
    std::memcpy(row, line, static_cast<std::size_t>(width) * 3);
  } else {
    std::uint8_t* alpha = bitmap.Alpha().Row(y);
    for (int x = 0; x < width; ++x) {
      std::memcpy(row + 3 * x, line + 4 * x, 3);
      alpha[x] = line[4 * x + 3];
    }
  }
}

// Calls the library; holds nothing with a destructor.
void ReadRows(png_structp png, IOReadContext& ctx, DecodeScratch& scratch) {
  const PngLayout& layout = scratch.layout;
  const int height = static_cast<int>(layout.height);
  if (!layout.interlaced) {
    for (int y = 0; y < height; ++y) {
      png_read_row(png, scratch.line.data(), nullptr);
      StoreRow(ctx.Bitmap(), layout, y, scratch.line.data());
      ctx.RowsWritten(y + 1);
      ctx.ReportRows(y + 1, height);
    }
    return;
  }
  const std::size_t rowBytes = scratch.line.size();
  const int passes = scratch.passes;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) png_read_row(png, &scratch.image[static_cast<std::size_t>(y) * rowBytes], nullptr);
    ctx.ReportRows(pass + 1, passes + 1);
  }
  for (int y = 0; y < height; ++y) {
    StoreRow(ctx.Bitmap(), layout, y, &scratch.image[static_cast<std::size_t>(y) * rowBytes]);
    ctx.RowsWritten(y + 1);
  }
}

void Decode(IOReadContext& ctx, DecodeScratch& scratch) {
  PngReadGuard guard;
  if (guard.png == nullptr || guard.info == nullptr) throw IOCodecError("PNG: out of memory");
  if (setjmp(png_jmpbuf(guard.png)) != 0) throw IOCodecError(guard.Message());
  png_init_io(guard.png, ctx.Input().Handle());
  ReadLayout(guard.png, guard.info, scratch.layout);
  const PngLayout& layout = scratch.layout;
  SetParameters(guard.png, guard.info, layout, ctx.Params());
  ReadRecords(guard.png, guard.info, ctx.Params());
  scratch.passes = layout.interlaced ? png_set_interlace_handling(guard.png) : 1;
  SetTransformations(guard.png, layout);
  png_read_update_info(guard.png, guard.info);
  ctx.AllocateImageInOrder(static_cast<int>(layout.width), static_cast<int>(layout.height),
                           layout.bilevel ? ieBW1 : ieRGB24, IORowOrder::topDown);
  const std::size_t rowBytes = png_get_rowbytes(guard.png, guard.info);
  scratch.line.resize(rowBytes);
  if (layout.interlaced) scratch.image.resize(rowBytes * layout.height);
  ReadRows(guard.png, ctx, scratch);
}

}  // namespace

void ReadPng(IOReadContext& ctx) {
  DecodeScratch scratch;
  Decode(ctx, scratch);
}

}  // namespace vorn
