// PostScript (.ps), encapsulated PostScript (.eps) and PDF (.pdf) writers,
// drawn with cairo: the picture on one page at its own DPI, centred on the
// paper of the parameters (an EPS page is the picture itself). A picture
// larger than the paper is shrunk to fit, keeping its proportions, rather
// than cut off. There is no reader for these formats.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "operations/io/codec_module.h"
#include "operations/io/codec_registry.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

constexpr double kPointsPerInch = 72.0;

// Runs on failed creations as well: cairo's create calls return an object in an error state rather
// than null, and destroying such an object is allowed.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo's stream callback, with the save's IOWriteContext as `closure`. A failed Write is handed
// back as a status, which cairo keeps on the surface until a CheckStatus turns it into an
// exception.
cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length) {
  auto* ctx = static_cast<IOWriteContext*>(closure);
  return ctx->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Cairo objects keep their first error and ignore later drawing, so one check after a run of calls
// covers them all.
void CheckStatus(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw IOCodecError(std::string("cairo: ") + cairo_status_to_string(status));
}

// Scales a colour by alpha / 255, rounded to nearest by the added 127: 201 at alpha 128 gives
// (25728 + 127) / 255 = 101. Alpha 255 returns the colour unchanged and alpha 0 gives 0.
std::uint8_t Premultiplied(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// The picture as a cairo image (premultiplied ARGB when it has alpha).
Surface PictureSurface(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  TIEBitmap scratch;
  // `source` may refer to `scratch`, so both have to live to the end of the function. Only colour
  // comes from `source`; alpha is read from `bitmap`.
  TIEBitmap& source = WithKind(bitmap, scratch, ieRGB24);
  const bool alpha = bitmap.HasAlpha();
  Surface surface(
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source.Width(), source.Height()));
  CheckStatus(cairo_surface_status(surface.get()));
  // Cairo requires a flush before its pixels are touched directly and the mark_dirty call after
  // the loop, or it may go on using stale contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* row = source.Row(y);
    const std::uint8_t* alphaRow = alpha ? bitmap.Alpha().Row(y) : nullptr;
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < source.Width(); ++x) {
      const std::uint8_t a = alphaRow != nullptr ? alphaRow[x] : 255;
      // Cairo pixels are native-endian 32-bit values with alpha on top, hence shifts instead of
      // byte writes. The rows hold blue, green, red: bytes 10, 20, 30 at alpha 255 become
      // 0xFF1E140A.
      out[x] = std::uint32_t{a} << 24 | std::uint32_t{Premultiplied(row[3 * x + 2], a)} << 16 |
               std::uint32_t{Premultiplied(row[3 * x + 1], a)} << 8 | Premultiplied(row[3 * x], a);
    }
    // Counting against twice the height makes this copy the first half of the progress; Finish
    // reports the end.
    ctx.ReportRows(y + 1, 2 * static_cast<std::int64_t>(source.Height()));
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

struct PageSize {
  double width;
  double height;
};

// The picture's size in points at its DPI.
PageSize PictureSize(IOWriteContext& ctx) {
  const TIOParamsVals& params = ctx.Params();
  // Each axis falls back to 300 on its own when its DPI is zero or negative. At 300 DPI, 600
  // pixels make 600 * 72 / 300 = 144 points.
  const double dpiX = params.DpiX > 0 ? params.DpiX : 300;
  const double dpiY = params.DpiY > 0 ? params.DpiY : 300;
  return {ctx.Bitmap().Width() * kPointsPerInch / dpiX, ctx.Bitmap().Height() * kPointsPerInch / dpiY};
}

void DrawPicture(IOWriteContext& ctx, cairo_surface_t* page, const PageSize& paper) {
  Surface picture = PictureSurface(ctx);
  const PageSize size = PictureSize(ctx);
  // The 1.0 keeps a small picture from being enlarged. A picture of 1190 x 842 points on 595 x 842
  // paper gets 0.5, so it is drawn at 595 x 421 and starts 210.5 points down. For EPS the paper
  // equals the picture, giving 1 and no offset. CheckPicture has already ruled out a division by
  // zero.
  const double fit = std::min({1.0, paper.width / size.width, paper.height / size.height});
  const double width = size.width * fit;
  const double height = size.height * fit;
  Context cr(cairo_create(page));
  cairo_translate(cr.get(), (paper.width - width) / 2, (paper.height - height) / 2);
  // Makes one image pixel one user unit, separately per axis because the two DPIs may differ. It
  // follows the translation so that the offset stays in points.
  cairo_scale(cr.get(), width / ctx.Bitmap().Width(), height / ctx.Bitmap().Height());
  cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
  cairo_paint(cr.get());
  cairo_show_page(cr.get());
  CheckStatus(cairo_status(cr.get()));
}

// Finishing sends the remaining output through WriteToOutput, so a write error may appear only
// here. It is done explicitly because the surface's deleter has no way to report one.
void Finish(IOWriteContext& ctx, cairo_surface_t* page) {
  cairo_surface_finish(page);
  CheckStatus(cairo_surface_status(page));
  ctx.ReportRows(1, 1);
}

void CheckPicture(IOWriteContext& ctx) {
  if (ctx.Bitmap().Width() <= 0 || ctx.Bitmap().Height() <= 0) throw IOCodecError("empty image");
}

PageSize Paper(int width, int height) {
  if (width <= 0 || height <= 0) throw IOCodecError("paper size is not valid");
  return {static_cast<double>(width), static_cast<double>(height)};
}

void WritePostScript(IOWriteContext& ctx) {
  CheckPicture(ctx);
  const bool eps = ExtensionOf(ctx.FileName()) == ".eps";
  const TIOParamsVals& params = ctx.Params();
  // The paper parameters are neither used nor checked for EPS; otherwise they are taken directly
  // as points.
  const PageSize paper = eps ? PictureSize(ctx) : Paper(params.PS_PaperWidth, params.PS_PaperHeight);
  // The surface keeps a pointer to `ctx` and may still write through it when destroyed after an
  // exception, so `ctx` has to outlive it.
  Surface page(cairo_ps_surface_create_for_stream(WriteToOutput, &ctx, paper.width, paper.height));
  CheckStatus(cairo_surface_status(page.get()));
  // Cairo wants the EPS switch set before anything is drawn on the page.
  cairo_ps_surface_set_eps(page.get(), eps ? 1 : 0);
  if (!params.PS_Title.empty()) cairo_ps_surface_dsc_comment(page.get(), ("%%Title: " + params.PS_Title).c_str());
  DrawPicture(ctx, page.get(), paper);
  Finish(ctx, page.get());
}

void WritePdf(IOWriteContext& ctx) {
  CheckPicture(ctx);
  const TIOParamsVals& params = ctx.Params();
  const PageSize paper = Paper(params.PDF_PaperWidth, params.PDF_PaperHeight);
  Surface page(cairo_pdf_surface_create_for_stream(WriteToOutput, &ctx, paper.width, paper.height));
  CheckStatus(cairo_surface_status(page.get()));
  if (!params.PDF_Title.empty())
    cairo_pdf_surface_set_metadata(page.get(), CAIRO_PDF_METADATA_TITLE, params.PDF_Title.c_str());
  if (!params.PDF_Author.empty()) {
    cairo_pdf_surface_set_metadata(page.get(), CAIRO_PDF_METADATA_AUTHOR, params.PDF_Author.c_str());
  }
  DrawPicture(ctx, page.get(), paper);
  Finish(ctx, page.get());
}

}  // namespace

// EPS has no entry of its own here: it is written under ioPS, and WritePostScript tells it apart
// by the file name.
VORN_CODEC_MODULE({IOFileType::ioPS, nullptr, WritePostScript}, {IOFileType::ioPDF, nullptr, WritePdf})

}  // namespace vorn
