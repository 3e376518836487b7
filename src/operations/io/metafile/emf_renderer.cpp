// Enhanced metafile rendering: libemf2svg turns the records into SVG at the
// stored size, librsvg draws that onto a cairo picture filled with the
// background colour. The stored size is the header's frame (hundredths of
// a millimetre) at the screen's DPI, or its device bounds when the frame
// is empty.
#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/metafile/metafile_parts.h"

namespace vorn {
namespace {

constexpr std::uint32_t kHeaderRecord = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kMinHeaderBytes = 88;
constexpr double kHundredthsOfMillimetrePerInch = 2540.0;

struct SvgDeleter {
  void operator()(char* svg) const { std::free(svg); }
};
struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

std::int32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int32_t>(GetLE32(bytes.data() + at));
}

// One side of the stored size: the frame's extent at screen DPI, else the
// bounds' (inclusive) extent in pixels.
int StoredSide(std::int64_t frameLow, std::int64_t frameHigh, std::int64_t boundsLow, std::int64_t boundsHigh) {
  const std::int64_t frame = frameHigh - frameLow;
  if (frame > 0) return static_cast<int>(std::llround(frame * kMetafileScreenDpi / kHundredthsOfMillimetrePerInch));
  const std::int64_t bounds = boundsHigh - boundsLow + 1;
  return bounds > 0 && bounds <= 0x7fffffff ? static_cast<int>(bounds) : 0;
}

MetafileSize StoredSize(const std::vector<std::uint8_t>& file) {
  if (file.size() < kMinHeaderBytes || static_cast<std::uint32_t>(Le32(file, 0)) != kHeaderRecord ||
      static_cast<std::uint32_t>(Le32(file, 40)) != kEmfSignature) {
    throw IOCodecError("not an enhanced metafile");
  }
  // Bounds (device pixels) at 8, frame (0.01 mm) at 24: left, top, right, bottom.
  const int width = StoredSide(Le32(file, 24), Le32(file, 32), Le32(file, 8), Le32(file, 16));
  const int height = StoredSide(Le32(file, 28), Le32(file, 36), Le32(file, 12), Le32(file, 20));
  return CappedMetafileSize(width, height);
}

std::string ToSvg(std::vector<std::uint8_t>& file, const MetafileSize& size) {
  // With a prefix, libemf2svg closes some elements without it; plain SVG
  // elements come out well formed.
  char nameSpace[] = "";
  generatorOptions options{};
  options.nameSpace = nameSpace;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  options.imgWidth = size.width;
  options.imgHeight = size.height;
  char* raw = nullptr;
  std::size_t length = 0;
  const int converted = emf2svg(reinterpret_cast<char*>(file.data()), file.size(), &raw, &length, &options);
  const std::unique_ptr<char, SvgDeleter> svg(raw);
  if (converted == 0 || raw == nullptr || length == 0) throw IOCodecError("the enhanced metafile could not be read");
  return std::string(raw, length);
}

std::unique_ptr<cairo_surface_t, SurfaceDeleter> Render(const std::string& svg, const MetafileSize& size) {
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, HandleDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) {
    const std::string reason = error != nullptr ? error->message : "SVG not valid";
    if (error != nullptr) g_error_free(error);
    throw IOCodecError("EMF drawing: " + reason);
  }
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  const RgbTriple bg = kMetafileBackground;
  cairo_set_source_rgb(cr.get(), bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
  cairo_paint(cr.get());
  // libemf2svg fits the drawing into the stored size keeping the bounds'
  // proportions; it goes at the origin at that fitted size.
  double width = size.width;
  double height = size.height;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
    width = size.width;
    height = size.height;
  }
  const RsvgRectangle viewport{0, 0, width, height};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    const std::string reason = error != nullptr ? error->message : "drawing failed";
    if (error != nullptr) g_error_free(error);
    throw IOCodecError("EMF drawing: " + reason);
  }
  cairo_surface_flush(surface.get());
  return surface;
}

void StorePicture(IOReadContext& ctx, cairo_surface_t* surface) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(source[x]);
      row[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(source[x] >> 16);
    }
    ctx.ReportRows(y + 1, bitmap.Height());
  }
}

}  // namespace

void ReadEmf(IOReadContext& ctx) {
  std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  const MetafileSize size = StoredSize(file);
  StartMetafileImage(ctx, size);
  const std::string svg = ToSvg(file, size);
  const auto surface = Render(svg, size);
  StorePicture(ctx, surface.get());
}

}  // namespace vorn
